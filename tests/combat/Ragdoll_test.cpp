// Ragdolls: animated bones stay kinematic; switching to physical drops them as one jointed body.
#include "GameFixture.h"
#include "combat/RagdollController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Scene.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/physics/behaviours/Rigidbody.h"

#include <cmath>

using namespace GameTest;
using Engine::Vector3;

/// Stands in for an animator: sways the hips from side to side every frame.
class HipSway : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(HipSway, Engine::Behaviour)
public:
    void OnFrame() override {
        // Counted before the position is set, so after n frames the hips stand at x = 0.3 *
        // sin(0.1 * n), which a test can work out for itself.
        ++frames;
        GetGameObject().Find("Hips")->GetTransform().SetLocalPosition(
            {0.3f * std::sin(0.1f * float(frames)), 1.0f, 0});
    }
    // Also shows whether the behaviour is running at all, as it stands still while HipSway is
    // disabled.
    int frames = 0;
};
ENGINE_REGISTER(HipSway) {}

namespace {

// Hips and Chest have kinematic bodies and disabled colliders, the state of an animated figure.
// The Chest sits 0.5 above the Hips, so its joint anchor 0.25 below its own centre is also the
// point 0.25 above theirs. The Tail is inactive and is there to be left out of the collected
// bones.
const char* RagdollScene = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "behaviours": [
        {"type": "Engine::Physics::BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Body", "behaviours": [
        {"type": "Engine::Physics::CapsuleCollider", "center": [0, 1, 0], "radius": 0.3, "height": 2},
        {"type": "HipSway", "id": "sway"},
        {"type": "RagdollController", "_rootBone": "hips", "_anim": "sway"}],
     "children": [{"id": "hips", "name": "Hips", "position": [0, 1, 0], "layer": "Ragdoll", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "id": "hips-body", "isKinematic": true},
            {"type": "Engine::Physics::BoxCollider", "enabled": false, "size": [0.4, 0.3, 0.2]}],
         "children": [{"name": "Chest", "position": [0, 0.5, 0], "layer": "Ragdoll", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "isKinematic": true},
            {"type": "Engine::Physics::CapsuleCollider", "enabled": false, "radius": 0.15, "height": 0.6},
            {"type": "Engine::Physics::ConeTwistJoint", "connectedBody": "hips-body", "anchor": [0, -0.25, 0]}]},
            {"name": "Tail", "position": [0, 0, -0.3], "active": false, "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "isKinematic": true},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.05}]}]}]}]})";

class RagdollTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The layer needs its name before the scene is loaded, because the bones refer to it by
        // name.
        Engine::Layers::SetName(6, "Ragdoll");
        scene = LoadScene("Ragdoll", RagdollScene);
        ragdoll = scene->Find("Body")->GetBehaviour<RagdollController>();
        hips = &scene->Find("Body/Hips")->GetTransform();
        chest = &scene->Find("Body/Hips/Chest")->GetTransform();
    }
    Engine::Scene* scene = nullptr;
    RagdollController* ragdoll = nullptr;
    Engine::Transform* hips = nullptr;
    Engine::Transform* chest = nullptr;
};

TEST_F(RagdollTest, CollectsTheActiveBonesOnceOnCreation) {
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->Rigs().size(), 2u) << "hips and chest; the inactive tail is left out";
    EXPECT_EQ(ragdoll->Colliders().size(), 2u) << "disabled colliders count, the body's own does not";
    EXPECT_EQ(ragdoll->RootTransform(), hips);
    EXPECT_EQ(ragdoll->MainCollider(), scene->Find("Body")->GetBehaviour<Engine::Physics::Collider>());
    // With the Tail active, a second collection would find three bodies, so a count of 2 shows
    // that Init did not collect again.
    scene->Find("Body/Hips/Tail")->SetActive(true);
    ragdoll->Init();
    EXPECT_EQ(ragdoll->Rigs().size(), 2u) << "collected once only";
}

TEST_F(RagdollTest, SwitchesBetweenAnimatedKinematicBonesAndAPhysicalRagdoll) {
    using Engine::Physics::Raycast;
    const auto ragdollMask = Engine::Layers::Mask({"Ragdoll"});
    ragdoll->EnableRagdoll(false);
    _world->RunFrames(60);
    EXPECT_NEAR(hips->Position().y, 1.0f, 1e-4f) << "animated: held up by the animation, not falling";
    // The counter stands at 60 here, which gives 0.3 * sin(6), about -0.08.
    EXPECT_NEAR(hips->Position().x, 0.3f * std::sin(0.1f * 60.0f), 1e-4f);
    // The ray passes from y = 5 to y = -5 through the hips, whose box is 0.4 wide. The mask keeps
    // the ground and the body's capsule out of the answer, so a hit could only be a bone.
    EXPECT_FALSE(Raycast({0, 5, 0}, {0, -1, 0}, 10, ragdollMask)) << "bone colliders are off";

    ragdoll->EnableRagdoll(true);
    // After these two calls the body's capsule, which encloses the bones, is off as well and
    // cannot get in the way of their fall.
    ragdoll->EnablePhysicsOnRoot(false);
    EXPECT_FALSE(scene->Find("Body")->GetBehaviour<HipSway>()->Enabled()) << "the animation stops";
    EXPECT_FALSE(ragdoll->MainCollider()->Enabled());
    // Without a second argument the vector is a plain push. The velocities are read before any
    // frame runs, so gravity has not yet taken anything from the 2.
    ragdoll->AddForce(Vector3(0, 2, 0));
    for (const auto& rig : ragdoll->Rigs())
        EXPECT_NEAR(rig->Velocity().y, 2.0f, 1e-3f) << "every bone got the push";
    // Kept to compare after 180 frames: an equal count means the sway did not run once during the
    // fall.
    const int swayFrames = scene->Find("Body")->GetBehaviour<HipSway>()->frames;
    _world->RunFrames(180);
    EXPECT_EQ(scene->Find("Body")->GetBehaviour<HipSway>()->frames, swayFrames);
    // The top of the ground is at y = 0 and the hips box measures 0.4 by 0.3 by 0.2, so lying flat
    // on a face its centre is between 0.1 and 0.2 above it.
    EXPECT_LT(hips->Position().y, 0.4f) << "fell to the ground";
    EXPECT_GT(hips->Position().y, 0.05f) << "onto it, not through it";
    // Takes the same joint point from both sides, 0.25 below the chest and 0.25 above the hips.
    // The two coincide while the joint holds; 0.05 allows for small solver errors.
    EXPECT_LT(glm::length(chest->TransformPoint({0, -0.25f, 0}) - hips->TransformPoint({0, 0.25f, 0})), 0.05f)
        << "still jointed at the waist";
    // Aims at where the hips are now, since they may have shifted sideways during the fall.
    EXPECT_TRUE(Raycast({hips->Position().x, 5, hips->Position().z}, {0, -1, 0}, 10, ragdollMask));

    ragdoll->EnableRagdoll(false);
    ragdoll->EnablePhysicsOnRoot(true);
    // HipSway writes the complete local position of the hips, so running it again is enough to
    // lift them from the ground back to y = 1.
    _world->RunFrames(2);
    EXPECT_NEAR(hips->Position().y, 1.0f, 1e-4f) << "the animation has the bones again";
    EXPECT_TRUE(scene->Find("Body")->GetBehaviour<HipSway>()->Enabled());
    EXPECT_TRUE(ragdoll->MainCollider()->Enabled());
}

TEST_F(RagdollTest, AnExplosionPushesEveryBoneAwayFromItsSource) {
    ragdoll->EnableRagdoll(true);
    // With the second argument the vector is the source of an explosion and not a direction: the
    // source lies at x = -3, so the bones must be driven towards positive x.
    ragdoll->AddForce(Vector3(-3, 1, 0), 500.0f);
    _world->RunFrames(3);
    for (const auto& rig : ragdoll->Rigs())
        EXPECT_GT(rig->Velocity().x, 0.5f) << rig->GetGameObject().Name();
    ragdoll->EnableRagdoll(false);
    // The bones are kinematic again at this point, and an explosion must not turn them back into
    // moving bodies.
    ragdoll->AddForce(Vector3(0, 0, 0), 500.0f);
    for (const auto& rig : ragdoll->Rigs())
        EXPECT_TRUE(rig->IsKinematic());
}

TEST(RagdollWithoutRoot, LogsOnceAndDoesNothing) {
    Engine::World world{{.fixedClock = true}};
    // Created before the scene is loaded, so an error logged while the behaviour is being created
    // is counted too.
    Engine::Log::Capture log;
    Engine::Scene* s = world.LoadSceneFromText("S", R"({"objects": [{"name": "Doll", "behaviours": [
        {"type": "RagdollController"}]}]})",
                                               "S.scene.json");
    ASSERT_NE(s, nullptr);
    RagdollController* r = s->Find("Doll")->GetBehaviour<RagdollController>();
    // Loading, this call and the next each give an occasion to report the missing root bone, yet
    // the error count must stay at 1.
    r->EnableRagdoll(true);
    r->AddForce(Vector3(1, 0, 0));
    EXPECT_TRUE(r->Rigs().empty());
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 1u);
    EXPECT_TRUE(log.Contains("\"Doll\" has no root bone"));
}

}  // namespace
