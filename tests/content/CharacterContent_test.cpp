// The third-person characters and the turret load through the engine's importer with the bones and clips
// the game drives, stand on the ground at a person's height facing +z, and move the way their clips say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Clip.h"
#include "engine/animation/Pose.h"
#include "engine/render/Model.h"
#include "engine/skinning/ModelRig.h"

namespace {

using Engine::Matrix4;
using Engine::Vector3;
using Engine::Animation::BoundClip;
using Engine::Animation::Pose;

const std::filesystem::path kAssets = GAME_SOURCE_ASSETS;

struct Loaded {
    Engine::Render::Model model;
    Engine::Skinning::ModelRigData rig;
};

// Each file is read once for the whole program.
const Loaded* Load(const std::string& name) {
    // The map owns each entry through a unique_ptr, so the pointer handed out stays valid for the
    // rest of the program, whatever names are added later. A failed load leaves the slot empty and
    // returns null, and the next call for that name tries again.
    static std::map<std::string, std::unique_ptr<Loaded>> cache;
    auto& slot = cache[name];
    if (!slot) {
        const std::string file = "models/characters/" + name + ".glb";
        auto model = Engine::Render::LoadGltf(kAssets / file);
        if (!model) return nullptr;
        auto rig = Engine::Skinning::RigFromModel(*model, file);
        if (!rig) return nullptr;
        slot = std::make_unique<Loaded>(Loaded{std::move(*model), std::move(*rig)});
    }
    return slot.get();
}

// Returns a pointer into the rig's own clip list, good for as long as that Loaded lives, or null
// when no clip has the name. With two clips of one name the first wins.
const Engine::Animation::Clip* FindClip(const Loaded& c, const std::string& name) {
    for (const auto& clip : c.rig.clips)
        if (clip.name == name) return &clip;
    return nullptr;
}

// Model-space bone matrices of a clip at a local time.
std::vector<Matrix4> PoseAt(const Loaded& c, const Engine::Animation::Clip& clip, float time) {
    // The order matters: the pose is filled from the skeleton, the clip is sampled into it, and
    // only then are the matrices worked out from the result. Entry i of the output belongs to bone
    // i of the skeleton, which is why FindBone results index it directly.
    Pose pose;
    pose.ResetTo(c.rig.skeleton);
    BoundClip(clip, c.rig.skeleton).SampleAt(time, pose);
    std::vector<Matrix4> out;
    Engine::Animation::ModelSpace(c.rig.skeleton, pose, out);
    return out;
}

// Reads a bone's position from the translation column of its matrix. The pose must come from the
// same character, because the index is looked up in that skeleton and not checked against the
// pose.
Vector3 BoneAt(const Loaded& c, const std::vector<Matrix4>& pose, const char* bone) {
    const int index = c.rig.skeleton.FindBone(bone);
    // EXPECT rather than ASSERT, since gtest's fatal checks need a function returning void. A
    // missing bone marks the test as failed and yields the origin, so the caller can go on.
    EXPECT_GE(index, 0) << bone;
    return index < 0 ? Vector3(0) : Vector3(pose[size_t(index)][3]);
}

// Only presence is tested against this list, so a skeleton may hold further bones, and in any
// order.
const std::vector<std::string> kBones = {
    "hips",   "spine",  "chest",   "neck",    "head",   "upperarm_l", "upperarm_r", "forearm_l", "forearm_r",
    "hand_l", "hand_r", "thigh_l", "thigh_r", "shin_l", "shin_r",     "foot_l",     "foot_r",    "weapon_r"};

// Both limits are in seconds and inclusive. The loops flag decides whether the first and last
// frames are compared.
struct ClipSpan {
    std::string name;
    float shortest, longest;
    bool loops;
};
// Attack0 to Attack5 are also built by number in AttacksLeaveAndReturnToTheGuard, so adding or
// dropping an attack means changing the count there too.
const std::vector<ClipSpan> kClips = {
    {"Idle", 1.0f, 3.0f, true},      {"Walk", 0.6f, 1.5f, true},       {"Run", 0.4f, 1.0f, true},
    {"AimIdle", 1.0f, 3.0f, true},   {"Shoot", 0.1f, 0.4f, false},     {"Hit", 0.25f, 0.8f, false},
    {"Death", 0.8f, 2.5f, false},    {"CombatIdle", 0.6f, 2.0f, true}, {"Attack0", 0.45f, 0.8f, false},
    {"Attack1", 0.45f, 0.8f, false}, {"Attack2", 0.45f, 0.8f, false},  {"Attack3", 0.45f, 0.8f, false},
    {"Attack4", 0.45f, 0.8f, false}, {"Attack5", 0.45f, 0.8f, false},
};

// The parameter is a file's base name under models/characters, so one set of tests runs against
// each character.
class Character : public ::testing::TestWithParam<std::string> {
protected:
    // Dereferences without a check. SetUp makes that valid: when its ASSERT fails, gtest skips the
    // test body, so C() is never reached with a null load.
    const Loaded& C() const { return *Load(GetParam()); }
    void SetUp() override { ASSERT_NE(Load(GetParam()), nullptr) << GetParam(); }
};

TEST_P(Character, SkinFollowsTheNamedBonesInTheirHierarchy) {
    const auto& model = C().model;
    // The limit is 307200 bytes, and a file of exactly that size fails.
    EXPECT_LT(std::filesystem::file_size(kAssets / ("models/characters/" + GetParam() + ".glb")),
              300u * 1024u);
    // Exactly one skin, because the weight test reads skins[0] and expects every mesh node to use
    // skin 0.
    ASSERT_EQ(model.skins.size(), 1u);
    const auto& skeleton = C().rig.skeleton;
    for (const std::string& bone : kBones)
        EXPECT_GE(skeleton.FindBone(bone), 0) << bone;
    // Maps each child to its parent and covers every entry of kBones except hips. Nothing is said
    // about what hips hangs from, so it may be the root or sit under another node.
    const std::map<std::string, std::string> parents = {
        {"spine", "hips"},       {"chest", "spine"},      {"neck", "chest"},
        {"head", "neck"},        {"upperarm_l", "chest"}, {"forearm_l", "upperarm_l"},
        {"hand_l", "forearm_l"}, {"upperarm_r", "chest"}, {"forearm_r", "upperarm_r"},
        {"hand_r", "forearm_r"}, {"weapon_r", "hand_r"},  {"thigh_l", "hips"},
        {"shin_l", "thigh_l"},   {"foot_l", "shin_l"},    {"thigh_r", "hips"},
        {"shin_r", "thigh_r"},   {"foot_r", "shin_r"}};
    for (const auto& [bone, parent] : parents) {
        const int b = skeleton.FindBone(bone);
        // Both asserts guard the indexing that follows: a missing bone or a bone without a parent
        // gives a negative index, which would turn into a huge size_t.
        ASSERT_GE(b, 0) << bone;
        ASSERT_GE(skeleton.parents[size_t(b)], 0) << bone;
        EXPECT_EQ(skeleton.bones[size_t(skeleton.parents[size_t(b)])], parent) << bone;
    }
}

// Low-poly, and every vertex hangs on real joints with weights that add up.
TEST_P(Character, LowPolyWithSoundWeights) {
    const auto& model = C().model;
    const auto& skin = model.skins[0];
    // Summed over nodes rather than meshes, so a mesh placed by two nodes counts twice, as it
    // would be drawn.
    size_t triangles = 0;
    for (const auto& node : model.nodes) {
        if (node.mesh < 0) continue;
        EXPECT_EQ(node.skin, 0) << node.name;
        for (const auto& primitive : model.meshes[size_t(node.mesh)].primitives) {
            // Three indices make one triangle: 4500 indices count as 1500, the lowest total
            // accepted below.
            triangles += primitive.mesh.indices.size() / 3;
            // Skin data runs parallel to the vertices, one entry each. A shorter list would leave
            // some vertices without any joints.
            ASSERT_EQ(primitive.mesh.skin.size(), primitive.mesh.vertices.size());
            for (const auto& v : primitive.mesh.skin) {
                const float sum = v.weights.x + v.weights.y + v.weights.z + v.weights.w;
                ASSERT_NEAR(sum, 1.0f, 1e-3f);
                for (int k = 0; k < 4; ++k) {
                    // An influence with no weight pulls on nothing, so its joint number is not
                    // checked. The others must index the skin's joint list, not the model's node
                    // list.
                    if (v.weights[k] <= 0) continue;
                    ASSERT_LT(size_t(v.joints[size_t(k)]), skin.joints.size());
                }
            }
        }
    }
    EXPECT_GE(triangles, 1500u);
    EXPECT_LE(triangles, 4000u);
}

// In the bind pose the figure stands on y = 0, about 1.8 m tall, toes toward +z and its right side at +x.
TEST_P(Character, StandsOnTheGroundFacingForward) {
    const auto& model = C().model;
    // The bounds start inverted, so the first vertex replaces both ends. If no mesh were found
    // they would stay inverted and the checks below would fail.
    Vector3 lo(1e9f), hi(-1e9f);
    float toe = -1e9f, heel = 1e9f;
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        if (model.nodes[n].mesh < 0) continue;
        // Vertices are stored relative to their node, so each is carried through the node's matrix
        // before it is measured. The 1 in the fourth component lets the matrix's translation
        // apply.
        const Matrix4 m = model.NodeMatrix(int(n));
        for (const auto& primitive : model.meshes[size_t(model.nodes[n].mesh)].primitives)
            for (const auto& v : primitive.mesh.vertices) {
                const Vector3 p(m * Engine::Vector4(v.position, 1));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
                // Only vertices in the lowest 8 cm count, which leaves the shoes. Toe is their
                // largest z and heel their smallest, normally negative.
                if (p.y < 0.08f) {
                    toe = std::max(toe, p.z);
                    heel = std::min(heel, p.z);
                }
            }
    }
    EXPECT_NEAR(lo.y, 0.0f, 0.01f);
    EXPECT_GT(hi.y, 1.7f);
    EXPECT_LT(hi.y, 1.95f);
    // Under 1 m wide rules out arms held straight out to the sides, as that span is about the
    // body's height.
    EXPECT_LT(hi.x - lo.x, 1.0f);
    // Shoes reach further ahead of the ankle than behind it.
    EXPECT_GT(toe, 0.12f);
    // The heel is negated to compare lengths on either side of z = 0. With the heel at -0.10 the
    // toe has to pass 0.13.
    EXPECT_GT(toe, -heel + 0.03f);

    // A pose that has been reset but not sampled from a clip is the bind pose, so these positions
    // depend on the skeleton alone.
    Pose bind;
    bind.ResetTo(C().rig.skeleton);
    std::vector<Matrix4> rest;
    Engine::Animation::ModelSpace(C().rig.skeleton, bind, rest);
    EXPECT_GT(BoneAt(C(), rest, "hand_r").x, 0.1f);
    EXPECT_LT(BoneAt(C(), rest, "hand_l").x, -0.1f);
    EXPECT_GT(BoneAt(C(), rest, "foot_r").x, 0.0f);
    EXPECT_GT(BoneAt(C(), rest, "head").y, 1.5f);
}

TEST_P(Character, HasEveryClipAtASaneLengthAndLoopsCleanly) {
    for (const ClipSpan& span : kClips) {
        const auto* clip = FindClip(C(), span.name);
        ASSERT_NE(clip, nullptr) << span.name;
        EXPECT_GE(clip->length, span.shortest) << span.name;
        EXPECT_LE(clip->length, span.longest) << span.name;
        // One-shot clips stop here: their end need not match their start, as with Death.
        if (!span.loops) continue;
        // The last frame is the first again, so a looping state shows no jump.
        const auto first = PoseAt(C(), *clip, 0.0f);
        const auto last = PoseAt(C(), *clip, clip->length);
        // All four columns are compared, so a bone that turns without moving is caught as well.
        // The matrices are in model space, so small errors along a chain add up toward the hands
        // and feet.
        for (size_t b = 0; b < first.size(); ++b)
            for (int col = 0; col < 4; ++col)
                EXPECT_LT(glm::length(first[b][col] - last[b][col]), 2e-3f)
                    << span.name << ": " << C().rig.skeleton.bones[b];
    }
}

// Shouldered, the rifle socket points ahead at chest height on the right; a shot kicks it back and it
// returns.
TEST_P(Character, RifleSocketAimsAheadAndRecoils) {
    const auto aim = PoseAt(C(), *FindClip(C(), "AimIdle"), 0.0f);
    const int socket = C().rig.skeleton.FindBone("weapon_r");
    ASSERT_GE(socket, 0);
    const Matrix4 m = aim[size_t(socket)];
    // Columns 2 and 1 are the socket's own z and y axes in model space, normalized so that scale
    // drops out. A z above 0.97 keeps the barrel within about 14 degrees of straight ahead, and a
    // y above 0.95 keeps it within about 18 degrees of upright.
    EXPECT_GT(glm::normalize(Vector3(m[2])).z, 0.97f);
    EXPECT_GT(glm::normalize(Vector3(m[1])).y, 0.95f);
    const Vector3 at(m[3]);
    EXPECT_GT(at.y, 1.25f);
    EXPECT_LT(at.y, 1.6f);
    EXPECT_GT(at.x, 0.0f);
    EXPECT_GT(at.z, 0.1f);
    // The support hand is on the handguard, ahead of the grip.
    EXPECT_GT(BoneAt(C(), aim, "hand_l").z, at.z + 0.1f);

    const auto* shoot = FindClip(C(), "Shoot");
    ASSERT_NE(shoot, nullptr);
    // Holds the furthest the socket gets behind its aiming position, looked at 60 times a second.
    // From z = 0.30 a dip to 0.26 gives 0.04, which passes. Starting at 0 means forward motion
    // never counts.
    float back = 0;
    for (float t = 0; t <= shoot->length; t += 1.0f / 60)
        back = std::max(back, at.z - Vector3(PoseAt(C(), *shoot, t)[size_t(socket)][3]).z);
    EXPECT_GT(back, 0.02f);
    // The end is sampled on its own, because the stepped loop seldom lands exactly on the clip's
    // length.
    EXPECT_NEAR(Vector3(PoseAt(C(), *shoot, shoot->length)[size_t(socket)][3]).z, at.z, 0.01f);
}

// Feet stay on the ground while standing; Death ends with the body lying on it.
TEST_P(Character, FeetOnTheGroundAndDeathEndsLying) {
    for (const char* name : {"Idle", "AimIdle", "CombatIdle"}) {
        const auto* clip = FindClip(C(), name);
        ASSERT_NE(clip, nullptr);
        for (float t = 0; t <= clip->length; t += 0.1f) {
            const auto pose = PoseAt(C(), *clip, t);
            for (const char* foot : {"foot_l", "foot_r"}) {
                // The foot bone sits above the sole, so its height is held in a band of 4 to 16 cm
                // instead of at zero. Below the band the shoe would sink, above it the figure
                // would float.
                EXPECT_GT(BoneAt(C(), pose, foot).y, 0.04f) << name << " " << t;
                EXPECT_LT(BoneAt(C(), pose, foot).y, 0.16f) << name << " " << t;
            }
        }
    }
    const auto* death = FindClip(C(), "Death");
    ASSERT_NE(death, nullptr);
    const auto start = PoseAt(C(), *death, 0.0f);
    const auto end = PoseAt(C(), *death, death->length);
    // The head must start high, so that the low positions at the end prove a fall within the clip
    // and not a body that was lying down all along.
    EXPECT_GT(BoneAt(C(), start, "head").y, 1.4f);
    for (const char* bone : {"head", "chest", "hips"}) {
        EXPECT_LT(BoneAt(C(), end, bone).y, 0.4f) << bone;
        // Staying above zero keeps the bones from ending up under the floor.
        EXPECT_GT(BoneAt(C(), end, bone).y, 0.0f) << bone;
    }
}

// Every attack starts and ends in the guard and throws a fist, a foot or the head well out on the way.
TEST_P(Character, AttacksLeaveAndReturnToTheGuard) {
    // The first frame of CombatIdle is the reference for all attacks: they are measured against it
    // at both ends and for their reach.
    const auto guard = PoseAt(C(), *FindClip(C(), "CombatIdle"), 0.0f);
    // Fists up: both hands near the face.
    for (const char* hand : {"hand_l", "hand_r"})
        EXPECT_GT(BoneAt(C(), guard, hand).y, 1.3f) << hand;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "Attack" + std::to_string(i);
        const auto* clip = FindClip(C(), name);
        ASSERT_NE(clip, nullptr) << name;
        // Only positions are compared, to within 2 cm, so a bone may still differ in rotation.
        // Matching at both ends lets attacks follow one another or return to the guard without a
        // visible jump.
        for (const float t : {0.0f, clip->length}) {
            const auto pose = PoseAt(C(), *clip, t);
            for (size_t b = 0; b < pose.size(); ++b)
                EXPECT_LT(glm::length(Vector3(pose[b][3]) - Vector3(guard[b][3])), 0.02f)
                    << name << " at " << t << ": " << C().rig.skeleton.bones[b];
        }
        // The largest distance any of the five bones gets from its own place in the guard, sampled
        // 30 times a second. It is a straight distance, so a high kick counts as much as a forward
        // punch.
        float reach = 0;
        for (float t = 0; t <= clip->length; t += 1.0f / 30) {
            const auto pose = PoseAt(C(), *clip, t);
            for (const char* bone : {"hand_l", "hand_r", "foot_l", "foot_r", "head"})
                reach = std::max(reach, glm::length(BoneAt(C(), pose, bone) - BoneAt(C(), guard, bone)));
        }
        EXPECT_GT(reach, 0.2f) << name;
    }
}

// gtest accepts only letters, digits and underscores in these names, so a character file has to
// keep to them to be used unchanged.
std::string CharacterName(const ::testing::TestParamInfo<std::string>& param) {
    return param.param;
}
// Each value must match the name of a .glb file under models/characters. A new character added
// here gets all the tests above.
INSTANTIATE_TEST_SUITE_P(Characters, Character, ::testing::Values("Soldier", "Agent", "Brawler"),
                         CharacterName);

// The turret has its own bones, so it stands outside the Character suite and loads its file
// directly.
TEST(Turret, HeadYawsAndTheMuzzleSitsAtTheBarrelsEnd) {
    const Loaded* turret = Load("Turret");
    ASSERT_NE(turret, nullptr);
    for (const char* bone : {"base", "head", "gun", "muzzle"})
        EXPECT_GE(turret->rig.skeleton.FindBone(bone), 0) << bone;
    const int head = turret->rig.skeleton.FindBone("head");
    const int muzzle = turret->rig.skeleton.FindBone("muzzle");
    ASSERT_GE(head, 0);
    ASSERT_GE(muzzle, 0);
    // The muzzle hangs on the gun, so whatever moves the gun carries the muzzle along.
    EXPECT_EQ(turret->rig.skeleton.bones[size_t(turret->rig.skeleton.parents[size_t(muzzle)])], "gun");
    const auto* idle = FindClip(*turret, "Idle");
    const auto* shoot = FindClip(*turret, "Shoot");
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(shoot, nullptr);
    EXPECT_GT(shoot->length, 0.05f);
    EXPECT_LT(shoot->length, 0.5f);

    const auto rest = PoseAt(*turret, *idle, 0.0f);
    const Vector3 tip(rest[size_t(muzzle)][3]);
    EXPECT_GT(tip.z, 0.6f);
    EXPECT_GT(tip.y, 0.8f);
    EXPECT_NEAR(tip.x, 0.0f, 0.02f);
    EXPECT_GT(glm::normalize(Vector3(rest[size_t(muzzle)][2])).z, 0.97f);
    // Over the idle sweep the head turns about the vertical, staying level.
    float widest = 0;
    // The yaw is atan2(x, z) of the head's forward axis: 0 when it faces +z and growing toward +x.
    // A forward of (0.5, 0, 0.87) gives about 0.52 radians, or 30 degrees. The absolute value lets
    // a turn to either side count.
    for (float t = 0; t <= idle->length; t += 0.1f) {
        const auto pose = PoseAt(*turret, *idle, t);
        const Vector3 forward = glm::normalize(Vector3(pose[size_t(head)][2]));
        // An up axis above 0.99 allows a tilt of about 8 degrees at most, at every sampled moment.
        EXPECT_GT(glm::normalize(Vector3(pose[size_t(head)][1])).y, 0.99f);
        widest = std::max(widest, std::abs(std::atan2(forward.x, forward.z)));
    }
    // The sweep must reach more than 0.35 radians, about 20 degrees, so a head that barely moves
    // fails.
    EXPECT_GT(widest, 0.35f);
}

}  // namespace
