// The death ragdolls of both bodies: switched to physics and pushed up, they fall in one piece and come to
// rest on the floor within a few seconds, without jitter or flying apart.
#include "FxFixture.h"
#include "combat/RagdollController.h"
#include "engine/physics/behaviours/Joints.h"
#include "engine/physics/behaviours/Rigidbody.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

using namespace GameTest;

namespace {

// The parameter is the path of the ragdoll template, so both bodies go through the same checks.
class Ragdolls : public FxFixture, public ::testing::WithParamInterface<const char*> {};

/// A bone and where its joint sits in its parent bone's frame when the ragdoll is made.
struct Link {
    Engine::Transform* bone;
    Engine::Transform* parent;
    // Kept in the parent's frame so that it moves with the parent. Turned back into world space
    // later, it says where the bone ought to be.
    Engine::Vector3 localJoint;
};

TEST_P(Ragdolls, FallInOnePieceAndComeToRestOnTheFloor) {
    Yard("");
    Engine::GameObject* doll = Make(GetParam(), {0, 0, 0});
    ASSERT_NE(doll, nullptr);
    auto* ragdoll = doll->GetBehaviour<RagdollController>();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_EQ(ragdoll->Rigs().size(), 11u) << "pelvis, torso, head and two arms and legs of two bones";
    ASSERT_EQ(ragdoll->Colliders().size(), 11u);

    std::vector<Link> links;
    // The links are recorded before a frame has run, while the doll is still in its authored pose.
    // The anchor goes from the bone's frame to world space and then into the parent's frame. The
    // later check measures the bone's own origin against this point, so it counts on anchors at or
    // very near that origin.
    for (auto* joint : doll->GetBehavioursInChildren<Engine::Physics::Joint>(false)) {
        Engine::Transform& bone = joint->GetTransform();
        ASSERT_NE(joint->ConnectedBody(), nullptr) << bone.GetGameObject().Name();
        Engine::Transform& parent = joint->ConnectedBody()->GetTransform();
        links.push_back({&bone, &parent, parent.InverseTransformPoint(bone.TransformPoint(joint->Anchor()))});
    }
    // Eleven bodies joined as a tree have ten joints: one for each body except the pelvis.
    ASSERT_EQ(links.size(), 10u) << "neck, spine, shoulders, elbows, hips and knees";

    // Half a second is long enough for a body under gravity to drop visibly, so a height still at
    // 1 shows that the bodies are being held.
    _world->RunFrames(30);
    EXPECT_NEAR(ragdoll->RootTransform()->Position().y, 1.0f, 1e-3f) << "kinematic until switched";

    ragdoll->EnableRagdoll(true);
    // The push follows the switch because a kinematic body does not answer to forces.
    ragdoll->AddForce(Engine::Vector3(0.5f, 3, 0.3f));
    float worstJoint = 0, highest = 0, farthest = 0;
    std::vector<float> lastSpeeds;
    for (int frame = 0; frame < 4 * 60; ++frame) {
        _world->Frame();
        for (const Link& link : links)
            worstJoint = std::max(worstJoint, glm::length(link.bone->Position() -
                                                          link.parent->TransformPoint(link.localJoint)));
        for (const auto& rig : ragdoll->Rigs()) {
            const Engine::Vector3 p = rig->GetTransform().Position();
            highest = std::max(highest, p.y);
            // Height is set to zero, so this is the distance along the floor from where the doll
            // was made.
            farthest = std::max(farthest, glm::length(Engine::Vector3(p.x, 0, p.z)));
            // Frames 210 to 239 are kept, which gives 30 × 11 = 330 speeds. The largest must stay
            // below 0.1, so a single twitching bone fails the test.
            if (frame >= 4 * 60 - 30) lastSpeeds.push_back(glm::length(rig->Velocity()));
        }
    }
    EXPECT_LT(worstJoint, 0.06f) << "every joint holds";
    EXPECT_LT(highest, 2.6f) << "the push lifts it a little, nothing flies off";
    EXPECT_LT(farthest, 3.0f);
    EXPECT_LT(*std::max_element(lastSpeeds.begin(), lastSpeeds.end()), 0.1f)
        << "at rest for its last half second";
    const Engine::Vector3 pelvis = ragdoll->RootTransform()->Position();
    EXPECT_LT(pelvis.y, 0.45f) << "lying on the floor";
    EXPECT_GT(pelvis.y, 0.0f) << "not through it";
}

INSTANTIATE_TEST_SUITE_P(Bodies, Ragdolls,
                         ::testing::Values("templates/player/HumanRagdoll.template.json",
                                           "templates/player/AgentRagdoll.template.json"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // GoogleTest allows no slashes or dots in a test name, so the path is
                             // cut down to a word. A path without "Human" becomes "Agent", so a
                             // third template would need a name of its own here.
                             return std::string(param.param).find("Human") != std::string::npos ? "Human"
                                                                                                : "Agent";
                         });

}  // namespace
