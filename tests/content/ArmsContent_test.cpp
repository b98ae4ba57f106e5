// The arms model, its clips' events, the arms controller and the weapon kinds' override sets agree with
// each other and with what the first-person character asks of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "engine/animation/AnimationAssets.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"

namespace {

// Reads the arms model, its events file, the arms controller and the override sets from the source
// assets and checks that the names in one are found in the others. The model is loaded once for
// the whole suite and shared read-only, and each test first asserts that the load succeeded. Clip
// names are the common key: events are attached to them, the controller's states and blend trees
// play them, and the override sets swap them for those of a weapon kind. No character or scene is
// run; the tests compare the data alone.
const std::filesystem::path kAssets = GAME_SOURCE_ASSETS;
// Each kind is the prefix of its clip names, as in "Rifle Reload", and the name of its override
// file. A new kind added here needs both before the tests pass.
const char* kKinds[] = {"Pistol", "Rifle", "Shotgun", "Sniper", "Launcher", "Unarmed"};

// Reads the bytes as stored, without newline translation. A file that cannot be opened gives an
// empty string, so the failure shows up in whoever parses the text.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ArmsContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Loaded once because the tests only read it. The optional inside keeps a failed load
        // apart from a suite that was not set up, where the pointer itself is null.
        model = new std::optional<Engine::Render::Model>(
            Engine::Render::LoadGltf(kAssets / "models/arms/Arms.glb"));
    }
    static void TearDownTestSuite() {
        delete model;
        model = nullptr;
    }
    // Valid only when the optional holds a model, which is why the tests assert has_value() before
    // anything else.
    const Engine::Render::Model& Arms() const { return **model; }
    // Returns null for an unknown name. The pointer leads into the shared model and stays good
    // until the suite is torn down.
    const Engine::Render::ModelAnimation* Clip(const std::string& name) const {
        for (const auto& a : Arms().animations)
            if (a.name == name) return &a;
        return nullptr;
    }
    static std::optional<Engine::Render::Model>* model;
};
std::optional<Engine::Render::Model>* ArmsContent::model = nullptr;

TEST_F(ArmsContent, SkinnedMeshWithTheNamedBones) {
    ASSERT_TRUE(model->has_value());
    ASSERT_EQ(Arms().skins.size(), 1u);
    const auto& skin = Arms().skins[0];
    // A skin with more joints than this exceeds the limit the renderer sets for itself.
    EXPECT_LE(int(skin.joints.size()), Engine::Render::kMaxSkinJoints);
    std::set<std::string> joints;
    // A skin lists its joints as indices into the model's nodes, and the names are found there.
    for (int j : skin.joints)
        joints.insert(Arms().nodes[size_t(j)].name);
    for (const char* bone : {"root", "weapon", "knife", "clavicle_l", "upperarm_l", "forearm_l", "hand_l",
                             "index_l", "clavicle_r", "upperarm_r", "forearm_r", "hand_r", "index_r"})
        EXPECT_TRUE(joints.count(bone)) << bone;
    bool skinnedMesh = false;
    for (const auto& node : Arms().nodes)
        skinnedMesh |= node.mesh >= 0 && node.skin == 0;
    EXPECT_TRUE(skinnedMesh);
}

TEST_F(ArmsContent, EveryKindHasItsClips) {
    ASSERT_TRUE(model->has_value());
    // Four clips stand outside the scheme of kind and action. With 6 kinds of 11 clips each, 70
    // names are looked up in all.
    std::vector<std::string> wanted = {"Grenade Throw", "Knife Attack", "Shotgun Reload Open", "Sniper Bolt"};
    for (const char* kind : kKinds)
        for (const char* clip : {"Idle", "Walk", "Run", "Aim Idle", "Fire", "Fire Empty", "Reload",
                                 "Reload Empty", "Inspect", "Holster", "Unholster"})
            wanted.push_back(std::string(kind) + " " + clip);
    for (const std::string& name : wanted) {
        const auto* clip = Clip(name);
        ASSERT_NE(clip, nullptr) << name;
        // A clip can exist under the right name and still hold next to no motion; the minimum
        // length catches that.
        EXPECT_GT(clip->duration, 0.1f) << name;
    }
}

// The weapon bone's forward is the view's: a weapon attached to it points where the player looks, from the
// lower right of the view.
TEST_F(ArmsContent, WeaponBoneFacesForwardAtTheLowerRight) {
    ASSERT_TRUE(model->has_value());
    const int weapon = Arms().FindNode("weapon");
    ASSERT_GE(weapon, 0);
    // glm stores matrices by column: column 1 is the bone's up axis, column 2 its forward axis and
    // column 3 its position.
    const Engine::Matrix4 m = Arms().NodeMatrix(weapon);
    const Engine::Vector3 forward = glm::normalize(Engine::Vector3(m[2]));
    const Engine::Vector3 up = glm::normalize(Engine::Vector3(m[1]));
    const Engine::Vector3 at(m[3]);
    // The axes are unit vectors, so 0.95 allows a tilt of about 18 degrees from straight ahead,
    // and the same for up. The position must lie to the right, below and in front of the origin.
    EXPECT_GT(forward.z, 0.95f);
    EXPECT_GT(up.y, 0.95f);
    EXPECT_GT(at.x, 0.05f);
    EXPECT_LT(at.y, -0.05f);
    EXPECT_GT(at.z, 0.1f);
}

TEST_F(ArmsContent, EventsLieWithinTheirClips) {
    ASSERT_TRUE(model->has_value());
    const auto events = nlohmann::json::parse(ReadText(kAssets / "models/arms/Arms.events.json"));
    // The complete list of accepted event names. A misspelt name in the events file fails against
    // it, and a new event has to be added here too.
    const std::set<std::string> known = {"EjectCasing",
                                         "FillAmmunition",
                                         "SetActiveMagazine",
                                         "SetSlideBack",
                                         "Grenade",
                                         "SetActiveKnife",
                                         "AnimationEndedBolt",
                                         "AnimationEndedReload",
                                         "AnimationEndedGrenadeThrow",
                                         "AnimationEndedMelee",
                                         "AnimationEndedInspect",
                                         "AnimationEndedHolster"};
    // A multiset keeps repeated events, so the checks for exactly one also catch an event entered
    // twice in a clip.
    std::map<std::string, std::multiset<std::string>> byClip;
    for (const auto& entry : events.at("clips")) {
        const std::string name = entry.at("clip").get<std::string>();
        const auto* clip = Clip(name);
        // This covers every clip that has events, including ones the list of wanted clips leaves
        // out, such as "Shotgun Reload Close".
        ASSERT_NE(clip, nullptr) << name;
        for (const auto& e : entry.at("events")) {
            const float time = e.at("time").get<float>();
            EXPECT_GE(time, 0.0f) << name;
            // The small margin allows for an event placed right at the end, where the rounded time
            // may lie just past the duration.
            EXPECT_LE(time, clip->duration + 1e-3f) << name;
            EXPECT_TRUE(known.count(e.at("name").get<std::string>())) << name << ": " << e.at("name");
            byClip[name].insert(e.at("name").get<std::string>());
        }
    }
    // Every action a flag waits on ends with the event that clears it, or the character stays stuck.
    for (const char* kind : kKinds) {
        const std::string k = kind;
        // A clip with no events has no entry in the map; the lookup then creates an empty one, so
        // the check fails with a count of 0 and names the kind.
        EXPECT_EQ(byClip[k + " Reload"].count("AnimationEndedReload"), 1u) << kind;
        EXPECT_EQ(byClip[k + " Reload Empty"].count("AnimationEndedReload"), 1u) << kind;
        EXPECT_EQ(byClip[k + " Inspect"].count("AnimationEndedInspect"), 1u) << kind;
        EXPECT_EQ(byClip[k + " Holster"].count("AnimationEndedHolster"), 1u) << kind;
        EXPECT_EQ(byClip[k + " Unholster"].count("AnimationEndedHolster"), 1u) << kind;
        EXPECT_EQ(byClip[k + " Reload"].count("FillAmmunition"), 1u) << kind;
    }
    EXPECT_EQ(byClip["Grenade Throw"].count("Grenade"), 1u);
    EXPECT_EQ(byClip["Grenade Throw"].count("AnimationEndedGrenadeThrow"), 1u);
    // The one event expected twice in the same clip, so a second entry here is not a duplicate.
    EXPECT_EQ(byClip["Knife Attack"].count("SetActiveKnife"), 2u);
    EXPECT_EQ(byClip["Knife Attack"].count("AnimationEndedMelee"), 1u);
    EXPECT_EQ(byClip["Sniper Bolt"].count("AnimationEndedBolt"), 1u);
    EXPECT_EQ(byClip["Shotgun Reload Close"].count("AnimationEndedReload"), 1u);
    // The right arm's halves of the shared actions play beside the left ones: they must not fire twice.
    EXPECT_TRUE(byClip["Grenade Throw Right"].empty());
    EXPECT_TRUE(byClip["Knife Attack Right"].empty());
}

TEST_F(ArmsContent, ControllerAndOverrideSetsName) {
    ASSERT_TRUE(model->has_value());
    std::string error;
    const auto controller = Engine::Animation::ReadControllerText(
        ReadText(kAssets / "player/arms/Arms.controller.json"), "player/arms/Arms.controller.json", &error);
    ASSERT_TRUE(controller.has_value()) << error;
    EXPECT_TRUE(controller->Problems().empty());
    // A negative result means that the name was not found; the lookups of states and parameters
    // below are read the same way.
    for (const char* layer : {"Base", "Layer Holster", "Layer Actions", "Layer Overlay",
                              "Layer Actions Arm Left", "Layer Actions Arm Right"})
        EXPECT_GE(controller->FindLayer(layer), 0) << layer;
    // The keys are turned into layer indices without a further check, so each must also be in the
    // list of layers above.
    const std::map<std::string, std::vector<std::string>> states = {
        {"Layer Overlay", {"Fire", "Fire Empty"}},
        {"Layer Actions", {"Inspect", "Reload", "Reload Empty", "Reload Open"}},
        {"Layer Actions Arm Left", {"Grenade Throw", "Knife Attack"}},
        {"Layer Actions Arm Right", {"Grenade Throw", "Knife Attack"}},
        {"Layer Holster", {"Unholster"}}};
    for (const auto& [layer, names] : states)
        for (const std::string& s : names)
            EXPECT_GE(controller->layers[size_t(controller->FindLayer(layer))].FindState(s), 0)
                << layer << ": " << s;
    for (const char* p :
         {"Aiming", "Leaning Forward", "Movement", "Aiming Speed Multiplier", "Turning", "Horizontal",
          "Vertical", "Play Rate Locomotion", "Play Rate Locomotion Forward", "Play Rate Locomotion Sideways",
          "Play Rate Locomotion Backwards", "Alpha Action Offset", "Leaning Input", "Aim", "Running",
          "Crouching", "Bolt Action", "Reloading", "Holstered"})
        EXPECT_GE(controller->FindParameter(p), 0) << p;

    // Every clip the controller names is in the model, so it plays even without a weapon's set.
    std::set<std::string> named;
    // Gathers the clips a motion can play. A motion is either a clip, which is noted, or a blend
    // tree, whose children are followed in turn, trees within trees included. It is a
    // std::function because a lambda held in an auto variable cannot refer to itself by name.
    std::function<void(const Engine::Animation::Motion&)> collect = [&](const Engine::Animation::Motion& m) {
        if (!m.IsTree()) {
            named.insert(m.clip);
            return;
        }
        for (const auto& child : controller->trees[size_t(m.tree)].children)
            collect(child.motion);
    };
    for (const auto& layer : controller->layers)
        for (const auto& state : layer.states)
            collect(state.motion);
    for (const std::string& clip : named)
        EXPECT_NE(Clip(clip), nullptr) << clip;

    for (const char* kind : kKinds) {
        const std::string file = std::string("player/arms/") + kind + ".overrides.json";
        const auto set = Engine::Animation::ReadOverrideSetText(ReadText(kAssets / file), file, &error);
        ASSERT_TRUE(set.has_value()) << error;
        // Eleven is the number of clips each kind has of its own in the clip test above, so a
        // smaller set would leave some of them unused.
        EXPECT_GE(set->replacements.size(), 11u) << kind;
        for (const auto& [original, replacement] : set->replacements) {
            // The left side must be a clip that the controller plays; a replacement for any other
            // name would have no effect and give no sign of it.
            EXPECT_TRUE(named.count(original)) << kind << ": " << original;
            EXPECT_NE(Clip(replacement), nullptr) << kind << ": " << replacement;
            // A search from the back limited to position 0 is a test for a prefix: "Rifle Idle"
            // gives 0 for Rifle, while "Pistol Idle" gives npos. It catches a set that borrows
            // another kind's clip.
            EXPECT_EQ(replacement.rfind(kind, 0), 0u) << kind << ": " << replacement;
        }
    }
}

}  // namespace
