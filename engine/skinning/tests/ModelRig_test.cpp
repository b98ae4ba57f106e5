// A skinned glTF as a skeleton and clips: bones in parent order, and each kind of key (linear, step, cubic
// spline) landing on the pose the file describes at a given time.
#include "engine/skinning/ModelRig.h"
#include "SkinnedFixture.h"
#include "engine/animation/Pose.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;
using namespace Engine::Skinning;

namespace {

Render::Model LoadBender() {
    std::optional<Render::Model> model = Render::LoadGltf("engine/skinning/tests/data/Bender.gltf");
    EXPECT_TRUE(model);
    return model ? std::move(*model) : Render::Model{};
}

// Where the bar's top (2 m up at rest, on Arm) is in model space with `clip` at `time`.
Vector3 TopAt(const ModelRigData& rig, const std::string& clip, float time) {
    const auto found = std::find_if(rig.clips.begin(), rig.clips.end(),
                                    [&](const Animation::Clip& c) { return c.name == clip; });
    EXPECT_NE(found, rig.clips.end()) << clip;
    if (found == rig.clips.end()) return {};
    Animation::Pose pose;
    pose.ResetTo(rig.skeleton);
    Animation::BoundClip(*found, rig.skeleton).SampleAt(time, pose);
    std::vector<Matrix4> bones;
    Animation::ModelSpace(rig.skeleton, pose, bones);
    return Vector3(bones[size_t(rig.skeleton.FindBone("Arm"))] * Vector4(0, 1, 0, 1));
}

}  // namespace

TEST(ModelRig, TheSkinsJointsAndTheNodesAboveThemAreBonesParentsFirst) {
    const Render::Model model = LoadBender();
    const std::optional<ModelRigData> rig = RigFromModel(model, "Bender.gltf");
    ASSERT_TRUE(rig);
    ASSERT_EQ(rig->skeleton.bones, (std::vector<std::string>{"Armature", "Root", "Arm"}));
    EXPECT_EQ(rig->skeleton.parents, (std::vector<int>{-1, 0, 1}));
    EXPECT_EQ(rig->skeleton.rest[2].position, Vector3(0, 1, 0));
    EXPECT_EQ(rig->nodeBones[size_t(model.FindNode("Body"))], -1);
    ASSERT_EQ(rig->clips.size(), 3u);
    EXPECT_FLOAT_EQ(rig->clips[0].length, 1.0f);
}

TEST(ModelRig, ClipsLandOnTheFilesPoseAtATime) {
    const std::optional<ModelRigData> rig = RigFromModel(LoadBender(), "Bender.gltf");
    ASSERT_TRUE(rig);
    const float s45 = std::sqrt(0.5f);
    // Cubic spline with flat tangents eases: at a quarter of the way the value is h = 3u^2 - 2u^3 of it,
    // taken between the two keys' rotations (a normalised blend of the quaternions).
    const float h = 3 * 0.0625f - 2 * 0.015625f;
    const float q0w = 1, q1w = std::cos(glm::radians(45.0f)), q1z = std::sin(glm::radians(45.0f));
    const float quarter = 2 * std::atan2(h * q1z, (1 - h) * q0w + h * q1w);
    struct Case {
        const char* clip;
        float time;
        Vector3 top;
    };
    const Case cases[] = {
        {"Bend", 0.0f, {0, 2, 0}},
        {"Bend", 0.5f, {s45, 1 + s45, 0}},  // linear: half way round, toward +x once mirrored
        {"Bend", 1.0f, {1, 1, 0}},
        {"Bend", 5.0f, {1, 1, 0}},   // held at the end
        {"Lift", 0.49f, {0, 2, 0}},  // step: nothing until the key
        {"Lift", 0.5f, {0, 3, 0}},
        {"Wave", 0.5f, {s45, 1 + s45, 0}},
        {"Wave", 0.25f, {std::sin(quarter), 1 + std::cos(quarter), 0}},
        {"Wave", 1.0f, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 top = TopAt(*rig, c.clip, c.time);
        EXPECT_NEAR(glm::distance(top, c.top), 0.0f, 2e-3f)
            << c.clip << " at " << c.time << ": (" << top.x << ", " << top.y << ", " << top.z << ")";
    }
}

TEST(ModelRig, AModelWithoutASkinIsRefusedNamingTheFile) {
    Render::Model model = LoadBender();
    model.skins.clear();
    Log::Capture capture;
    EXPECT_FALSE(RigFromModel(model, "models/Bender.gltf"));
    EXPECT_TRUE(capture.Contains("models/Bender.gltf: (top): the model has no skin"));
}
