// Rigid bodies in scenes: falling and resting, kinematic pushes, teleports, interpolation, paused time.
#include "engine/core/Time.h"
#include "engine/physics/behaviours/PrimitiveColliders.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/physics/behaviours/tests/Fixture.h"

#include <cmath>

namespace Engine::Physics::Test {
namespace {

using BodyTest = PhysicsSceneTest;

// The crate's centre starts at 3 and rests at 0.5, half its edge, so it has 2.5 m to fall. The 30
// degree yaw shows whether rotation survives the trip through the simulation.
const std::string CrateScene = R"({"objects": [)" + Ground() + R"(,
    {"name": "Crate", "position": [0, 3, 0], "rotation": [0, 30, 0], "behaviours": [
        {"type": "Engine::Physics::Rigidbody", "mass": 5},
        {"type": "Engine::Physics::BoxCollider", "size": [1, 1, 1]}]}]})";

TEST_F(BodyTest, ADroppedCrateFallsAndRestsOnTheGroundWithItsTransformFollowing) {
    Scene* scene = Load(CrateScene);
    Rigidbody* crate = Get<Rigidbody>(scene, "Crate");
    ASSERT_NE(crate, nullptr);
    Transform& t = crate->GetTransform();
    EXPECT_FLOAT_EQ(crate->Mass(), 5.0f);

    float last = t.Position().y;
    bool fell = false;
    // Thirty frames are half a second. At 9.8 m/s² that is about 1.2 m of the 2.5 m drop, so the
    // crate is still in the air when its speed is checked.
    for (int frame = 0; frame < 30; ++frame) {
        _world->Frame();
        // Not a strict comparison, because a frame without a simulation step leaves the height
        // unchanged; `fell` records that it dropped at least once.
        EXPECT_LE(t.Position().y, last + 1e-5f) << "frame " << frame;
        fell = fell || t.Position().y < last;
        last = t.Position().y;
        EXPECT_NEAR(t.Position().y, crate->Position().y, 1e-4f) << "the transform shows the simulated pose";
    }
    EXPECT_TRUE(fell);
    EXPECT_LT(crate->Velocity().y, -1.0f);

    // An ASSERT, since the resting checks below mean nothing for a crate still moving. The limit
    // of 600 frames is ten seconds.
    ASSERT_TRUE(_world->RunUntil([&] { return crate->IsSleeping(); }, 600)) << "never came to rest";
    EXPECT_NEAR(t.Position().y, 0.5f, 0.02f) << "resting on the ground";
    EXPECT_NEAR(t.Position().x, 0.0f, 0.01f);
    EXPECT_NEAR(t.EulerAngles().y, 30.0f, 0.5f) << "landed flat, still turned";
    EXPECT_LT(glm::length(crate->Velocity()), 0.05f);
    const Vector3 rest = t.Position();
    _world->RunFrames(30);
    // Exact equality is fair here: once the body sleeps, PullPose no longer writes the transform.
    EXPECT_EQ(t.Position(), rest) << "a sleeping crate stays put";
}

TEST_F(BodyTest, AKinematicBodyMovedByItsTransformPushesADynamicOne) {
    Scene* scene = Load(R"({"objects": [)" + Ground() + R"(,
        {"name": "Pusher", "position": [-3, 1, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "isKinematic": true},
            {"type": "Engine::Physics::BoxCollider", "size": [1, 2, 3]}]},
        {"name": "Crate", "position": [0, 0.5, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody"},
            {"type": "Engine::Physics::BoxCollider"}]}]})");
    Transform& pusher = Object(scene, "Pusher")->GetTransform();
    Transform& crate = Object(scene, "Crate")->GetTransform();
    _world->RunFrames(20);  // settle
    const float startX = crate.Position().x;
    for (int frame = 0; frame < 120; ++frame) {
        // Moves the transform directly instead of calling MovePosition, so the motion has to reach
        // the body through PushPose.
        pusher.SetPosition(pusher.Position() + Vector3(0.05f, 0, 0));  // 3 m/s
        _world->Frame();
    }
    // 120 frames of 0.05 are 6 m, from -3 to 3; the tolerance covers rounding in the repeated
    // sums.
    EXPECT_NEAR(pusher.Position().x, 3.0f, 1e-4f) << "the kinematic body stays where its transform puts it";
    // The boxes touch when the pusher reaches -1, so the crate should be carried about 4 m. Asking
    // for 2 leaves room for contact behaviour.
    EXPECT_GT(crate.Position().x, startX + 2.0f) << "pushed along";
    // Half widths of 0.5 each put touching centres 1 m apart; 0.9 allows slight overlap.
    EXPECT_GT(crate.Position().x, pusher.Position().x + 0.9f) << "kept in front, not passed through";
}

TEST_F(BodyTest, WritingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
    Scene* scene = Load(CrateScene);
    Rigidbody* crate = Get<Rigidbody>(scene, "Crate");
    _world->RunFrames(10);
    const float fallSpeed = crate->Velocity().y;
    // Makes sure there is a clear speed to keep; a crate barely moving could not show that the
    // teleport preserves velocity.
    ASSERT_LT(fallSpeed, -0.5f);
    crate->GetTransform().SetPosition({5, 10, 5});
    _world->Frame();
    EXPECT_NEAR(crate->Position().x, 5.0f, 1e-4f);
    // One frame of falling costs only a few centimetres, so 9.5 leaves ample room while ruling out
    // the old height.
    EXPECT_GT(crate->Position().y, 9.5f);
    EXPECT_LT(crate->Velocity().y, fallSpeed) << "still falling, a little faster";

    // No frame runs before the next checks, so both body and transform must have moved within the
    // call itself.
    crate->SetPosition({-5, 2, 0});
    EXPECT_NEAR(crate->GetTransform().Position().x, -5.0f, 1e-5f) << "SetPosition moves the transform too";
    EXPECT_NEAR(crate->Position().x, -5.0f, 1e-5f);
}

TEST_F(BodyTest, TimeScaleZeroStopsTheSimulationAndOneResumesIt) {
    Scene* scene = Load(CrateScene);
    Rigidbody* crate = Get<Rigidbody>(scene, "Crate");
    _world->RunFrames(5);
    Time::SetTimeScale(0);
    const Vector3 frozen = crate->GetTransform().Position();
    const uint64_t steps = Physics().Native().StepCount();
    _world->RunFrames(60);
    // Compared exactly, since no step means no new pose to write.
    EXPECT_EQ(crate->GetTransform().Position(), frozen);
    EXPECT_EQ(Physics().Native().StepCount(), steps) << "no steps while paused";
    // Failed EXPECTs do not leave the test, so the time scale is put back even when the checks
    // above fail.
    Time::SetTimeScale(1);
    _world->RunFrames(5);
    EXPECT_LT(crate->GetTransform().Position().y, frozen.y);
}

TEST_F(BodyTest, InterpolatedBodiesAreBlendedBetweenStepsInEveryFrame) {
    // 60 frames a second over 50 steps a second: some frames have no step of their own.
    Scene* scene = Load(R"({"objects": [
        {"name": "Puck", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "useGravity": false, "interpolate": true, "angularDrag": 0},
            {"type": "Engine::Physics::SphereCollider"}]},
        {"name": "Raw", "position": [0, 5, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "useGravity": false, "angularDrag": 0},
            {"type": "Engine::Physics::SphereCollider"}]}]})");
    Rigidbody* puck = Get<Rigidbody>(scene, "Puck");
    Rigidbody* raw = Get<Rigidbody>(scene, "Raw");
    // Both bodies get the same speed and have no gravity or drag, so interpolation is the only
    // difference. The 5 m gap keeps the spheres from touching.
    puck->SetVelocity({6, 0, 0});
    raw->SetVelocity({6, 0, 0});
    _world->Frame();
    float lastPuck = puck->GetTransform().Position().x, lastRaw = raw->GetTransform().Position().x;
    int rawStill = 0;
    for (int frame = 0; frame < 60; ++frame) {
        _world->Frame();
        const float p = puck->GetTransform().Position().x, r = raw->GetTransform().Position().x;
        EXPECT_GT(p, lastPuck) << "the blended transform moves every frame (" << frame << ")";
        // At 6 m/s a frame covers 0.1 m and a step 0.12 m. The tolerance admits a move of 0.12 but
        // neither a standstill nor two steps at once.
        EXPECT_NEAR(p - lastPuck, 0.1f, 0.021f) << "by about a frame's travel";
        // Blending lies between the last two steps, so the shown position trails the simulated
        // one.
        EXPECT_LE(p, puck->Position().x + 1e-4f) << "never ahead of the simulation";
        if (r == lastRaw) ++rawStill;
        lastPuck = p;
        lastRaw = r;
    }
    // Sixty frames hold about 50 steps, leaving some ten frames without one; more than 5 is a
    // loose bound.
    EXPECT_GT(rawStill, 5) << "without interpolation a frame without a step shows no motion";
    // A teleport is not smeared over the next frames.
    puck->GetTransform().SetPosition({-20, 0, 0});
    _world->Frame();
    // One step of travel is 0.12 m, within the tolerance. Blending with the old position near x =
    // 6 would land far outside it.
    EXPECT_NEAR(puck->GetTransform().Position().x, -20.0f, 0.2f);
}

TEST_F(BodyTest, AuthoredSettingsReachTheSimulationAndSurviveDisablingTheBody) {
    Scene* scene = Load(R"({"objects": [
        {"name": "Sled", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "mass": 2, "drag": 1, "useGravity": false,
             "freezePosition": {"y": true}},
            {"type": "Engine::Physics::BoxCollider"}]}]})");
    Rigidbody* sled = Get<Rigidbody>(scene, "Sled");
    sled->SetVelocity({4, 3, 0});
    _world->RunFrames(60);  // one second (50 steps)
    // 4 times e^-1 is about 1.47.
    EXPECT_NEAR(sled->Velocity().x, 4.0f * std::exp(-1.0f), 0.1f) << "drag 1 leaves e^-1 after a second";
    EXPECT_NEAR(sled->GetTransform().Position().y, 0.0f, 1e-5f) << "frozen along y";

    sled->GetGameObject().SetActive(false);
    // Deactivating destroys the body, and Velocity then returns its neutral zero.
    EXPECT_EQ(sled->Velocity(), Vector3(0.0f)) << "no body while inactive";
    sled->GetGameObject().SetActive(true);
    EXPECT_FLOAT_EQ(sled->Mass(), 2.0f);
    // Unlocked, 5 m/s over ten frames would lift the sled about 0.8 m, so a lost lock would show
    // plainly.
    sled->SetVelocity({0, 5, 0});
    _world->RunFrames(10);
    EXPECT_NEAR(sled->GetTransform().Position().y, 0.0f, 1e-5f) << "the lock came back with the body";
    // Colliders flushes first, so the box must have rejoined the new body, and only once.
    EXPECT_EQ(sled->Colliders().size(), 1u);
}

}  // namespace
}  // namespace Engine::Physics::Test
