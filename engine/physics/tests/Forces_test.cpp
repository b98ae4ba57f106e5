/*
 * Checks how pushes, torques, axis locks, explosions and continuous collision change a body's
 * motion. Tests on the shared fixture start from a weightless, undamped box, so a velocity read
 * afterwards comes from the push under test alone. The other tests build their own world, also
 * without gravity. Impulses and velocity changes can be read back at once, while forces and
 * accelerations need a step before they show.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/World.h"
#include "engine/physics/tests/Scene.h"

namespace Engine::Physics {
namespace {

using namespace TestScene;

/// A weightless world with one 2 kg box at rest.
struct Floating : ::testing::Test {
    World world;
    BodyId box;
    void SetUp() override {
        world.SetGravity({0.0f, 0.0f, 0.0f});
        box = AddBody(world, BodyType::Dynamic, {0.0f, 0.0f, 0.0f}, Shape::Box(Vector3(0.5f)), 0, 2.0f);
        // Damping would bleed off speed in each step, and the expected values below allow for no
        // loss.
        world.SetDamping(box, 0.0f, 0.0f);
    }
};

struct ModeCase {
    PushMode mode;
    float expectedSpeed;  // after one step of a 10-unit push on 2 kg
};

// Force and Impulse divide by the mass, so 10 units on 2 kg give 5 m/s² and 5 m/s. Acceleration
// and VelocityChange ignore it and give 10 m/s² and 10 m/s. The first and third columns of that
// scaling differ only by the factor Dt.
TEST_F(Floating, ForceModesScaleByMassAndTimeAsDocumented) {
    const ModeCase cases[] = {
        {PushMode::Force, 10.0f / 2.0f * Dt},
        {PushMode::Acceleration, 10.0f * Dt},
        {PushMode::Impulse, 10.0f / 2.0f},
        {PushMode::VelocityChange, 10.0f},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // All cases share one box, so without this reset their speeds would add up.
        world.SetLinearVelocity(box, Vector3(0.0f));
        world.AddForce(box, {10.0f, 0.0f, 0.0f}, c.mode);
        world.Step(Dt);
        // The tolerance is absolute for small speeds and relative above 1: 0.001 for the two
        // continuous modes, 0.01 for a speed of 10.
        EXPECT_NEAR(world.LinearVelocity(box).x, c.expectedSpeed, 1e-3f * std::max(1.0f, c.expectedSpeed));
        EXPECT_NEAR(glm::length(world.AngularVelocity(box)), 0.0f, 1e-5f);
        world.Step(Dt);  // continuous modes last one step only
        EXPECT_NEAR(world.LinearVelocity(box).x, c.expectedSpeed, 1e-3f * std::max(1.0f, c.expectedSpeed));
    }
}

// An impulse takes effect without a step. One unit on 2 kg gives 0.5 m/s, wherever it is applied.
// A uniform 2 kg cube with 1 m sides has inertia 1/3, so the spin would be about -1.5 rad/s; the
// loose bound of -0.1 mainly pins its direction.
TEST_F(Floating, ForceAwayFromTheCentreAlsoSpins) {
    world.AddForceAt(box, {0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 0.0f}, PushMode::Impulse);
    EXPECT_NEAR(world.LinearVelocity(box).z, 0.5f, 1e-4f);
    // Torque r × F = (0.5, 0, 0) × (0, 0, 1) = (0, -0.5, 0).
    EXPECT_LT(world.AngularVelocity(box).y, -0.1f);
    EXPECT_NEAR(world.AngularVelocity(box).x, 0.0f, 1e-5f);
}

TEST_F(Floating, TorqueVelocityChangeSetsSpinDirectly) {
    world.AddTorque(box, {0.0f, 2.0f, 0.0f}, PushMode::VelocityChange);
    EXPECT_NEAR(world.AngularVelocity(box).y, 2.0f, 1e-5f);
    // Adds to the spin already there: 1 rad/s² over one step contributes Dt, hence 2 + Dt.
    world.AddTorque(box, {0.0f, 1.0f, 0.0f}, PushMode::Acceleration);
    world.Step(Dt);
    EXPECT_NEAR(world.AngularVelocity(box).y, 2.0f + Dt, 1e-3f);
}

// The pushes have equal parts on all axes, so the free ones (x for motion, y for spin) show that a
// lock takes away only its own axis. Locked axes are compared exactly, since even a tiny drift
// would build up over many steps.
TEST_F(Floating, FrozenAxesDoNotMove) {
    world.SetPositionLock(box, Axis::Y);
    world.SetRotationLock(box, Axis::X | Axis::Z);
    world.AddForce(box, {1.0f, 1.0f, 1.0f}, PushMode::VelocityChange);
    world.AddTorque(box, {1.0f, 1.0f, 1.0f}, PushMode::VelocityChange);
    Simulate(world, 30);
    const Vector3 v = world.LinearVelocity(box), w = world.AngularVelocity(box);
    EXPECT_NEAR(v.x, 1.0f, 1e-4f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(world.GetPose(box).position.y, 0.0f);
    EXPECT_EQ(w.x, 0.0f);
    EXPECT_EQ(w.z, 0.0f);
    EXPECT_NEAR(w.y, 1.0f, 1e-3f);
}

// Both pushes point along +y, the coordinate checked at the end: the explosion's centre lies 1 m
// below the box, well within its 5 m radius.
TEST_F(Floating, NonDynamicBodiesIgnoreForces) {
    world.SetType(box, BodyType::Kinematic);
    world.AddForce(box, {0.0f, 100.0f, 0.0f}, PushMode::VelocityChange);
    world.ApplyExplosion(box, {{0.0f, -1.0f, 0.0f}, 100.0f, 5.0f, 0.0f, PushMode::Impulse});
    Simulate(world, 5);
    EXPECT_EQ(world.GetPose(box).position.y, 0.0f);
}

// Distance is measured to the nearest point of a box, not to its centre. With half extents of 0.5,
// the boxes at 3, 6 and 12 m are 2.5, 5.5 and 11.5 m away, so the last lies outside the 10 m
// radius.
TEST(Explosion, PushesBodiesInRangeAwayAndLeavesOthersAlone) {
    World world;
    world.SetGravity({0.0f, 0.0f, 0.0f});
    const BodyId nearBox = AddBox(world, {3.0f, 0.0f, 0.0f});
    const BodyId midBox = AddBox(world, {0.0f, 0.0f, -6.0f});
    const BodyId farBox = AddBox(world, {0.0f, 0.0f, 12.0f});
    world.Explode({{0.0f, 0.0f, 0.0f}, 100.0f, 10.0f, 0.0f, PushMode::Impulse});

    const Vector3 vNear = world.LinearVelocity(nearBox), vMid = world.LinearVelocity(midBox);
    EXPECT_GT(vNear.x, 1.0f);
    EXPECT_NEAR(vNear.y, 0.0f, 1e-4f);
    EXPECT_LT(vMid.z, -1.0f);
    // Linear falloff from the closest point: 1 - 2.5/10 near, 1 - 5.5/10 further out.
    EXPECT_NEAR(vNear.x, 100.0f * 0.75f, 0.5f);
    EXPECT_NEAR(-vMid.z, 100.0f * 0.45f, 0.5f);
    EXPECT_EQ(world.LinearVelocity(farBox), Vector3(0.0f));
    // Stepping on shows that no delayed push was queued for the far box either.
    Simulate(world, 10);
    EXPECT_EQ(world.GetPose(farBox).position, Vector3(0.0f, 0.0f, 12.0f));
}

TEST(Explosion, LiftTipsThePushUpward) {
    World world;
    world.SetGravity({0.0f, 0.0f, 0.0f});
    const BodyId box = AddBox(world, {4.0f, 0.0f, 0.0f});
    // Centre and box share the same height, so without the lift of 3 the push would have no upward
    // part.
    world.ApplyExplosion(box, {{0.0f, 0.0f, 0.0f}, 10.0f, 20.0f, 3.0f, PushMode::VelocityChange});
    const Vector3 v = world.LinearVelocity(box);
    EXPECT_GT(v.y, 0.3f * v.x);
    EXPECT_GT(v.x, 0.0f);
}

struct CcdCase {
    bool continuous;
    bool stopsAtWall;
};

// Without continuous detection the bullet ends its steps near z = 5.3 and 10.3, on either side of
// a wall that spans 9.95 to 10.05, so no step ever sees an overlap. Both settings run in a fresh
// world, and the first case proves that the setup really does tunnel.
TEST(Continuous, FastSmallProjectileDoesNotTunnelThroughAThinWall) {
    for (const CcdCase c : {CcdCase{false, false}, CcdCase{true, true}}) {
        SCOPED_TRACE(c.continuous);
        World world;
        world.SetGravity({0.0f, 0.0f, 0.0f});
        const ColliderId wall = AddStaticBox(world, {0.0f, 0.0f, 10.0f}, {2.0f, 2.0f, 0.05f});
        BodyDesc desc;
        desc.mass = 0.01f;
        desc.continuous = c.continuous;
        desc.pose.position = {0.0f, 0.0f, 0.3f};     // never lands inside the wall at a step's end
        desc.linearVelocity = {0.0f, 0.0f, 300.0f};  // 5 m per step
        const BodyId bullet = world.CreateBody(desc);
        ColliderDesc shape;
        shape.shape = Shape::Sphere(0.02f);
        world.CreateCollider(shape, bullet);
        bool hit = false;
        for (int i = 0; i < 10; ++i) {
            world.Step(Dt);
            for (const CollisionEvent& e : world.CollisionEnters()) {
                // Only the first strike is examined; later contacts with the wall would have other
                // points and impulses.
                if (e.other.collider != wall || hit) continue;
                hit = true;
                // Where and how it struck: the wall's front face, pushed back along -z.
                ASSERT_FALSE(e.contacts.empty());
                EXPECT_NEAR(e.contacts.front().point.z, 9.95f, 0.03f);
                EXPECT_NEAR(e.contacts.front().normal.z, -1.0f, 1e-3f);
                // The bullet carries 0.01 × 300 = 3 units of momentum. Stopping it takes at least
                // that much, so half of it, 1.5, is a lenient lower bound.
                EXPECT_LT(e.impulse.z, -0.5f * 0.01f * 300.0f);
            }
        }
        EXPECT_EQ(world.GetPose(bullet).position.z < 10.0f, c.stopsAtWall);
        EXPECT_EQ(hit, c.stopsAtWall);
    }
}

}  // namespace
}  // namespace Engine::Physics
