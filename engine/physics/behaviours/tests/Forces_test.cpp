// Pushing bodies through the behaviour: force modes, explosions, off-centre pushes, sleep, locks, sweeps.
#include "engine/physics/behaviours/PrimitiveColliders.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/physics/behaviours/tests/Fixture.h"
#include "engine/physics/behaviours/tests/Recorder.h"

namespace Engine::Physics::Test {
namespace {

// Pushes rigid bodies in known ways and compares the resulting velocity, spin or position with
// values worked out by hand. Most tests share the ball built by Ball, with no gravity or angular
// drag, so that what changes comes from the push alone. A push shows in the velocity only after a
// physics step, so the tests run frames between pushing and reading, and set velocities back to
// zero before the next case.
class ForceTest : public PhysicsSceneTest {
protected:
    /// A weightless 2 kg ball at the origin.
    Rigidbody* Ball(const std::string& fields = "") {
        // The extra fields are pasted in after the last number of the Rigidbody entry, so a
        // non-empty value must begin with a comma.
        Scene* scene = Load(R"({"objects": [{"name": "Ball", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "mass": 2, "useGravity": false, "angularDrag": 0)" +
                            fields + R"(}, {"type": "Engine::Physics::SphereCollider"}]}]})");
        return Get<Rigidbody>(scene, "Ball");
    }
};

TEST_F(ForceTest, EachForceModeChangesVelocityByItsOwnRule) {
    struct Case {
        PushMode mode;
        float expected;  // velocity after one 0.02 s step from a push of 10 on a 2 kg body
    };
    // For a push of 10 on 2 kg the four results are 0.1, 0.2, 5 and 10 m/s: the first two scale
    // with the step's length, and the first and third divide by the mass.
    const Case cases[] = {{PushMode::Force, 10.0f / 2.0f * 0.02f},
                          {PushMode::Acceleration, 10.0f * 0.02f},
                          {PushMode::Impulse, 10.0f / 2.0f},
                          {PushMode::VelocityChange, 10.0f}};
    Rigidbody* ball = Ball();
    for (const Case& c : cases) {
        ball->SetVelocity(Vector3(0.0f));
        ball->AddForce({10, 0, 0}, c.mode);
        // Steps the simulation directly so that exactly one step of 0.02 s takes place. A world
        // frame has its own length and could not promise that.
        Physics().Native().Step(0.02f);
        EXPECT_NEAR(ball->Velocity().x, c.expected, 1e-3f) << int(c.mode);
    }
}

TEST_F(ForceTest, TorquesAndOffCentrePushesSpinTheBodyUnlessItsRotationIsFrozen) {
    Rigidbody* ball = Ball();
    ball->AddTorque({0, 3, 0}, PushMode::VelocityChange);
    _world->RunFrames(2);
    EXPECT_NEAR(ball->AngularVelocity().y, 3.0f, 1e-3f);
    ball->SetAngularVelocity(Vector3(0.0f));
    // The arm (0.5, 0, 0) crossed with the push (0, 0, 4) gives (0, -2, 0), hence a negative spin
    // about y, while 4 / 2 kg gives the 2 m/s forward.
    ball->AddForceAtPosition({0, 0, 4}, {0.5f, 0, 0}, PushMode::Impulse);  // at the right-hand side
    _world->RunFrames(2);
    EXPECT_NEAR(ball->Velocity().z, 2.0f, 1e-3f);
    EXPECT_LT(ball->AngularVelocity().y, -1.0f) << "pushed forward on its right: turns to the left";

    ball->SetFreezeRotation(true);
    ball->SetAngularVelocity(Vector3(0.0f));
    ball->AddTorque({5, 5, 5}, PushMode::VelocityChange);
    const Quaternion held = ball->Rotation();
    _world->RunFrames(10);
    EXPECT_LT(glm::length(ball->AngularVelocity()), 1e-4f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. The bound allows about half a degree of turn.
    EXPECT_GT(std::abs(glm::dot(ball->Rotation(), held)), 0.99999f);
}

TEST_F(ForceTest, ExplosionsPushAwayFromTheirCentreAndFadeToNothingAtTheirRadius) {
    Rigidbody* ball = Ball();
    ball->AddExplosionForce(40, {-2, 0, 0}, 4, 0, PushMode::Impulse);
    _world->RunFrames(2);
    EXPECT_GT(ball->Velocity().x, 1.0f);
    EXPECT_NEAR(ball->Velocity().y, 0.0f, 1e-3f);
    ball->SetVelocity(Vector3(0.0f));
    // Only the velocity was reset. The ball has drifted a little further from the centre but is
    // still within the radius of 4.
    ball->AddExplosionForce(40, {-2, 0, 0}, 4, 1, PushMode::Impulse);
    _world->RunFrames(2);
    EXPECT_GT(ball->Velocity().y, 0.5f) << "the upward modifier tips the push up";
    ball->SetVelocity(Vector3(0.0f));
    ball->AddExplosionForce(40, {-9, 0, 0}, 4, 0, PushMode::Impulse);
    _world->RunFrames(2);
    // An exact comparison works because the velocity was set to zero and nothing has acted on the
    // ball since.
    EXPECT_EQ(ball->Velocity(), Vector3(0.0f)) << "out of reach";
}

TEST_F(ForceTest, SleepAndWakeUpAreHeldUntilSomethingHappens) {
    // This repeats a key that Ball already wrote as false. The test needs the later value to win,
    // or the ball would not fall after WakeUp.
    Rigidbody* ball = Ball(R"(, "useGravity": true)");
    _world->RunFrames(2);
    EXPECT_FALSE(ball->IsSleeping());
    ball->Sleep();
    // Taken after two frames of falling, so the height to hold is wherever the ball was when put
    // to sleep.
    const float y = ball->GetTransform().Position().y;
    _world->RunFrames(20);
    EXPECT_TRUE(ball->IsSleeping());
    EXPECT_FLOAT_EQ(ball->GetTransform().Position().y, y) << "asleep in mid-air";
    ball->WakeUp();
    _world->RunFrames(5);
    EXPECT_LT(ball->GetTransform().Position().y, y);
}

TEST_F(ForceTest, ContinuousDetectionStopsAFastSmallBodyAtAThinWall) {
    Scene* scene = Load(R"({"objects": [
        {"name": "Wall", "position": [0, 0, 10], "behaviours": [
            {"type": "Engine::Physics::BoxCollider", "size": [4, 4, 0.05]}]},
        {"name": "Swept", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "useGravity": false, "continuous": true},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.02},
            {"type": "Engine::Physics::Test::ContactRecorder"}]},
        {"name": "Plain", "position": [1, 0, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "useGravity": false},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.02}]}]})");
    Rigidbody* swept = Get<Rigidbody>(scene, "Swept");
    Rigidbody* plain = Get<Rigidbody>(scene, "Plain");
    // At 8 m per step an unswept body is at z = 8 and then 16, never touching a wall 0.05 thick at
    // z = 10. Both bodies get the same speed, and both paths cross the wall's 4 m width.
    swept->SetVelocity({0, 0, 400});
    plain->SetVelocity({0, 0, 400});
    _world->RunFrames(10);
    EXPECT_LT(swept->Position().z, 10.0f) << "stopped in front of the wall";
    EXPECT_EQ(Get<ContactRecorder>(scene, "Swept")->CollisionNames(), std::vector<std::string>{"Wall"});
    EXPECT_GT(plain->Position().z, 10.0f) << "without sweeping, 8 m per step jumps the wall";
}

}  // namespace
}  // namespace Engine::Physics::Test
