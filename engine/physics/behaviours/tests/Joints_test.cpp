// Joints authored as behaviours: hinges, cone-twist joints and welds, rebuilt when their bodies come back.
#include "engine/physics/behaviours/Joints.h"
#include "engine/physics/behaviours/PrimitiveColliders.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/physics/behaviours/tests/Fixture.h"

namespace Engine::Physics::Test {
namespace {

using JointTest = PhysicsSceneTest;

// Loads bodies held by joints, lets them fall or pushes them, and checks that their positions keep
// to what the joint allows. The expected values follow from the anchor: it is given in the body's
// own space, so the body's position plus the anchor is the pivot in the world. The swinging tests
// sample the pose after each frame, since an end pose alone would miss a breach on the way. The
// weld test instead lets things settle, then takes one body away and brings it back.
TEST_F(JointTest, AHingeToTheWorldSwingsAboutItsAnchorAndKeepsWithinItsLimits) {
    // A bar hanging from a hinge at (0, 5, 0), held out sideways at the start.
    Scene* scene = Load(R"({"objects": [
        {"name": "Bar", "position": [1, 5, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "angularDrag": 0},
            {"type": "Engine::Physics::BoxCollider", "size": [2, 0.2, 0.2]},
            {"type": "Engine::Physics::HingeJoint", "anchor": [-1, 0, 0], "axis": [0, 0, 1]}]},
        {"name": "Flap", "position": [11, 5, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody"},
            {"type": "Engine::Physics::BoxCollider", "size": [2, 0.2, 0.2]},
            {"type": "Engine::Physics::HingeJoint", "anchor": [-1, 0, 0], "axis": [0, 0, 1],
             "useLimits": true, "minAngle": -30, "maxAngle": 30}]}]})");
    Rigidbody* bar = Get<Rigidbody>(scene, "Bar");
    Rigidbody* flap = Get<Rigidbody>(scene, "Flap");
    // Keeps the lowest height seen, starting from the bar's own. The bottom of the swing is at y =
    // 4, one metre below the pivot.
    float lowest = 5.0f;
    for (int frame = 0; frame < 120; ++frame) {
        _world->Frame();
        const Vector3 p = bar->GetTransform().Position();
        EXPECT_NEAR(glm::length(p - Vector3(0, 5, 0)), 1.0f, 0.02f) << "frame " << frame;
        EXPECT_NEAR(p.z, 0.0f, 1e-3f) << "swings in its plane";
        lowest = std::min(lowest, p.y);
    }
    EXPECT_LT(lowest, 4.1f) << "swung down through the bottom";
    EXPECT_TRUE(Object(scene, "Bar")->GetBehaviour<Joint>()->IsConnected());
    // The flap's pivot is its position plus its anchor, 11 - 1 = 10 along x. The angle is measured
    // downwards from the horizontal, so (0.87, -0.5) reads as 30 degrees. The limits are
    // symmetric, so it doesn't matter which sign the joint gives to a downward swing.
    const Vector3 f = flap->GetTransform().Position() - Vector3(10, 5, 0);
    EXPECT_NEAR(glm::degrees(std::atan2(-f.y, f.x)), 30.0f, 3.0f) << "stopped at its limit";
}

TEST_F(JointTest, AFixedJointWeldsTwoBodiesAndIsRemadeWhenTheConnectedBodyReturns) {
    // A names B's body by its id, although B comes later in the list, so the reference has to
    // resolve once both objects are loaded.
    Scene* scene = Load(R"({"objects": [)" + Ground() + R"(,
        {"name": "A", "position": [0, 3, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody"},
            {"type": "Engine::Physics::BoxCollider"},
            {"type": "Engine::Physics::FixedJoint", "connectedBody": "b-body"}]},
        {"name": "B", "position": [1.2, 3, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "id": "b-body"},
            {"type": "Engine::Physics::SphereCollider"}]}]})");
    GameObject* a = Object(scene, "A");
    GameObject* b = Object(scene, "B");
    Joint* weld = a->GetBehaviour<Joint>();
    _world->RunFrames(120);
    EXPECT_NEAR(glm::length(b->GetTransform().Position() - a->GetTransform().Position()), 1.2f, 0.03f);
    EXPECT_NEAR(a->GetTransform().Position().y, 0.5f, 0.05f) << "both came down together";

    b->SetActive(false);
    EXPECT_FALSE(weld->IsConnected()) << "gone with its body";
    // Moved while inactive, so that the joint made on activation takes this offset as its rest
    // pose. With the old offset, B would be pulled back to 1.2 beside A.
    b->GetTransform().SetPosition(a->GetTransform().Position() + Vector3(0, 2, 0));
    b->SetActive(true);
    EXPECT_TRUE(weld->IsConnected()) << "made again from the new poses";
    _world->RunFrames(120);
    // Without the weld, B would drop until it rested on top of A, about 1 m above its centre
    // instead of 2.
    EXPECT_NEAR(b->GetTransform().Position().y - a->GetTransform().Position().y, 2.0f, 0.05f)
        << "held above A instead of falling beside it";
}

TEST_F(JointTest, AConeTwistJointKeepsAHangingLimbInsideItsCone) {
    Scene* scene = Load(R"({"objects": [
        {"name": "Shoulder", "position": [0, 5, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "id": "shoulder", "isKinematic": true},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.2}]},
        {"name": "Arm", "position": [0, 4.4, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody"},
            {"type": "Engine::Physics::CapsuleCollider", "radius": 0.1, "height": 0.8},
            {"type": "Engine::Physics::ConeTwistJoint", "connectedBody": "shoulder", "anchor": [0, 0.6, 0],
             "twistAxis": [0, -1, 0], "swingLimit1": 20, "swingLimit2": 20, "twistLimit": 10}]}]})");
    Rigidbody* arm = Get<Rigidbody>(scene, "Arm");
    arm->AddForce({3, 0, 0}, PushMode::VelocityChange);  // free, it would swing out to about 75 degrees
    float widest = 0.0f;
    for (int frame = 0; frame < 90; ++frame) {
        _world->Frame();
        // The shoulder is kinematic and stays at (0, 5, 0), which is also the pivot, since the
        // arm's 4.4 plus its anchor of 0.6 makes 5.
        const Vector3 down = glm::normalize(arm->GetTransform().Position() - Vector3(0, 5, 0));
        // The angle from straight down: hanging still gives acos(1) = 0. The clamp is needed
        // because rounding can push the cosine just past 1, where acos returns NaN.
        widest = std::max(widest, glm::degrees(std::acos(std::clamp(-down.y, -1.0f, 1.0f))));
    }
    // Without this lower bound the cone check would also pass for an arm that never moved.
    EXPECT_GT(widest, 10.0f) << "it did swing";
    EXPECT_LT(widest, 26.0f) << "but stayed near the 20 degree cone (the limit is a little soft)";
}

}  // namespace
}  // namespace Engine::Physics::Test
