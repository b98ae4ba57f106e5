/*
 * Exercises rigid bodies through World: coming to rest, sleep, interpolation, kinematic motion,
 * compound shapes, handle lifetime and refused input. Each test starts from a fresh World, sets it
 * up, advances it with Simulate or Step, and reads poses, velocities or captured errors back. The
 * step Dt is 1/60 s, so a step count divided by 60 gives seconds. The tests on the sleeping box
 * share a fixture that first brings the box to sleep, because what they check is that a change
 * around it is noticed at all.
 */
#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/physics/TriangleMesh.h"
#include "engine/physics/World.h"
#include "engine/physics/tests/Scene.h"

namespace Engine::Physics {
namespace {

using namespace TestScene;

TEST(Bodies, DroppedBoxComesToRestOnTheGround) {
    World world;
    AddGround(world);
    const BodyId box = AddBox(world, {0.0f, 4.0f, 0.0f});
    // Falling from a centre height of 4 to 0.5 takes about 0.85 s, so most of these four seconds
    // are settling time. Sleep is checked only after a second run, when the box has long been at
    // rest.
    Simulate(world, 240);
    const Pose pose = world.GetPose(box);
    EXPECT_NEAR(pose.position.y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(world.LinearVelocity(box)), 0.05f);
    Simulate(world, 240);
    EXPECT_FALSE(world.IsAwake(box));
}

TEST(Bodies, DroppedSphereAndCapsuleRestAtTheirHeights) {
    World world;
    AddGround(world);
    const BodyId sphere = AddBody(world, BodyType::Dynamic, {-2.0f, 2.0f, 0.0f}, Shape::Sphere(0.3f));
    BodyDesc desc;
    desc.pose.position = {2.0f, 2.0f, 0.0f};
    desc.lockRotation = Axis::All;  // stays upright on its caps
    const BodyId capsule = world.CreateBody(desc);
    ColliderDesc c;
    // The second argument is the full height with the caps included, which is why the resting
    // centre is 1.5 / 2 = 0.75.
    c.shape = Shape::Capsule(0.25f, 1.5f);
    world.CreateCollider(c, capsule);
    Simulate(world, 180);
    EXPECT_NEAR(world.GetPose(sphere).position.y, 0.3f, 0.02f);
    EXPECT_NEAR(world.GetPose(capsule).position.y, 0.75f, 0.02f);
}

}  // namespace
}  // namespace Engine::Physics

namespace Engine::Physics {
namespace {

using namespace TestScene;

TEST(Bodies, GravityCanBeSwitchedOffPerBody) {
    World world;
    const BodyId falling = AddBox(world, {0.0f, 10.0f, 0.0f});
    const BodyId floating = AddBox(world, {3.0f, 10.0f, 0.0f});
    world.SetGravityEnabled(floating, false);
    Simulate(world, 60);
    // One second of free fall covers 0.5 * 9.81 = 4.905, so about 5.095 is expected. The tolerance
    // leaves room for the gap between discrete steps and the exact parabola. There is no ground in
    // this world to stop the box.
    EXPECT_NEAR(world.GetPose(falling).position.y, 10.0f - 0.5f * 9.81f, 0.2f);
    // An exact comparison is right here: with no gravity and nothing near it, the box must not
    // move at all.
    EXPECT_EQ(world.GetPose(floating).position.y, 10.0f);
    world.SetGravityEnabled(floating, true);
    Simulate(world, 10);
    EXPECT_LT(world.GetPose(floating).position.y, 10.0f);
}

TEST(Bodies, WorldGravityChangeReachesSleepingBodies) {
    World world;
    AddGround(world);
    const BodyId box = AddBox(world, {0.0f, 0.5f, 0.0f});
    Simulate(world, 200);
    ASSERT_FALSE(world.IsAwake(box));
    // Gravity now points up and the box is woken explicitly. In 30 steps it should rise about 0.5
    // * 9.81 * 0.25 = 1.23 from its resting height of 0.5, well past the 1.0 checked.
    world.SetGravity({0.0f, 9.81f, 0.0f});
    world.SetAwake(box, true);
    Simulate(world, 30);
    EXPECT_GT(world.GetPose(box).position.y, 1.0f);
}

TEST(Bodies, BodiesThatCannotSleepStayAwake) {
    World world;
    AddGround(world);
    const BodyId box = AddBox(world, {0.0f, 0.5f, 0.0f});
    world.EnableSleep(box, false);
    // The same box on the same ground is asleep after 200 steps in the test above, so still being
    // awake after 300 comes from the sleep setting.
    Simulate(world, 300);
    EXPECT_TRUE(world.IsAwake(box));
    world.EnableSleep(box, true);
    // Sleep is forced at once rather than waited for, so that the push below meets a sleeping
    // body.
    world.SetAwake(box, false);
    EXPECT_FALSE(world.IsAwake(box));
    world.AddForce(box, {0.0f, 5.0f, 0.0f}, PushMode::VelocityChange);  // forces wake it
    EXPECT_TRUE(world.IsAwake(box));
}

TEST(Bodies, InterpolationBlendsThePreviousAndCurrentStep) {
    World world;
    world.SetGravity({0.0f, 0.0f, 0.0f});
    BodyDesc desc;
    desc.interpolate = true;
    desc.linearVelocity = {6.0f, 0.0f, 0.0f};
    // Without damping or gravity the velocity stays at 6, which moves the body 6 / 60 = 0.1 per
    // step. After three steps the previous pose is at 0.2 and the current one at 0.3.
    desc.linearDamping = 0.0f;
    const BodyId body = world.CreateBody(desc);
    world.CreateCollider({}, body);
    Simulate(world, 3);
    EXPECT_NEAR(world.PreviousPose(body).position.x, 0.2f, 1e-4f);
    EXPECT_NEAR(world.GetPose(body).position.x, 0.3f, 1e-4f);
    // A quarter of the way from the previous pose to the current one: 0.2 + 0.25 * 0.1 = 0.225.
    EXPECT_NEAR(world.InterpolatedPose(body, 0.25f).position.x, 0.225f, 1e-4f);
    world.SetInterpolated(body, false);
    // With interpolation off the fraction has no effect and the current pose comes back.
    EXPECT_NEAR(world.InterpolatedPose(body, 0.25f).position.x, 0.3f, 1e-4f);
    // A teleport does not smear between the old and new place.
    world.SetInterpolated(body, true);
    // SetPose has to replace the previous pose as well. If only the current one changed, the
    // halfway blend of 0.3 and 50 would come out at 25.15.
    world.SetPose(body, PoseAt({50.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(world.InterpolatedPose(body, 0.5f).position.x, 50.0f, 1e-4f);
}

TEST(Bodies, KinematicMovesPushButTeleportsDoNot) {
    World world;
    AddGround(world);
    const BodyId pusher = AddBody(world, BodyType::Kinematic, {0.0f, 0.5f, 0.0f}, Shape::Box(Vector3(0.5f)));
    // The pusher's front face starts at 0.5 and the crate's near face at 0.7, so contact comes
    // after about four moves of 0.05. The last move puts the pusher's front at 2.0 and the crate's
    // centre near 2.5.
    const BodyId crate = AddBox(world, {1.2f, 0.5f, 0.0f});
    Simulate(world, 10);
    for (int i = 1; i <= 30; ++i) {
        world.MoveKinematic(pusher, PoseAt({0.05f * float(i), 0.5f, 0.0f}));
        world.Step(Dt);
        // The velocity comes from the distance to the requested pose over one step: 0.05 * 60 = 3.
        // Each Step therefore needs its own MoveKinematic before it.
        EXPECT_NEAR(world.LinearVelocity(pusher).x, 3.0f, 1e-3f);
    }
    EXPECT_GT(world.GetPose(crate).position.x, 1.9f);  // shoved ahead of the pusher
    // This jump covers 6.5 m. Taken as motion over one step it would count as 390 m/s and could
    // fling whatever it touched.
    world.SetPose(pusher, PoseAt({-5.0f, 0.5f, 0.0f}));
    world.Step(Dt);
    EXPECT_NEAR(glm::length(world.LinearVelocity(pusher)), 0.0f, 1e-4f);
}

TEST(Bodies, KinematicBodyWalkingIntoASleepingCrateWakesAndShovesIt) {
    World world;
    AddGround(world);
    const BodyId slab = AddBody(world, BodyType::Kinematic, {0.0f, 0.5f, 0.0f}, Shape::Box(Vector3(0.5f)));
    const BodyId crate = AddBox(world, {2.0f, 0.5f, 0.0f});
    // The slab is left alone for ten seconds so that the crate falls asleep before anything
    // approaches it.
    Simulate(world, 600);
    ASSERT_FALSE(world.IsAwake(crate));
    for (int i = 1; i <= 60; ++i) {
        // The crate's near face is at 1.5 and the slab's front starts at 0.5, so they meet after
        // 25 moves of 0.04. The slab ends with its front at 2.9.
        world.MoveKinematic(slab, PoseAt({0.04f * float(i), 0.5f, 0.0f}));
        world.Step(Dt);
    }
    EXPECT_GT(world.GetPose(crate).position.x, 2.0f + 0.3f);
}

TEST(Bodies, QueriesSeeAKinematicBodyWhereItWasMovedBeforeTheNextStep) {
    World world;
    const BodyId mover = AddBody(world, BodyType::Kinematic, {0.0f, 0.0f, 0.0f}, Shape::Box(Vector3(0.5f)));
    world.Step(Dt);
    for (float x : {10.0f, -20.0f, 35.0f}) {
        // No Step follows the move. The ray and the overlaps have to find the body at the
        // requested pose already, and no longer at the origin where the only Step left it.
        world.MoveKinematic(mover, PoseAt({x, 0.0f, 0.0f}));
        const auto down = world.CastRay({x, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f);
        ASSERT_TRUE(down.has_value()) << x;
        EXPECT_EQ(down->party.body, mover) << x;
        EXPECT_NEAR(down->point.y, 0.5f, 1e-3f) << x;
        EXPECT_EQ(world.OverlapSphere({x, 0.0f, 0.0f}, 0.2f).size(), 1u) << x;
        EXPECT_TRUE(world.OverlapSphere({0.0f, 0.0f, 0.0f}, 0.2f).empty()) << "left its old place";
    }
}

TEST(Bodies, CompoundBodyBalancesOnItsCentreOfMass) {
    World world;
    AddGround(world);
    // A heavy block and a small one on a rod: the centre of mass sits near the heavy end.
    BodyDesc desc;
    desc.pose.position = {0.0f, 3.0f, 0.0f};
    desc.mass = 10.0f;
    const BodyId body = world.CreateBody(desc);
    ColliderDesc heavy;
    heavy.shape = Shape::Box(Vector3(0.5f));
    heavy.pose.position = {-1.0f, 0.0f, 0.0f};
    world.CreateCollider(heavy, body);
    ColliderDesc light;
    light.shape = Shape::Box(Vector3(0.25f));
    light.pose.position = {1.0f, 0.0f, 0.0f};
    world.CreateCollider(light, body);
    // The volumes are 1 and 0.125, a ratio of 8 to 1, giving -7 / 9, or about -0.78. That lies
    // over the heavy block's base, which spans -1.5 to -0.5.
    const float expected = (8.0f * -1.0f + 1.0f * 1.0f) / 9.0f;  // volume-weighted
    EXPECT_NEAR(world.CenterOfMass(body).x, expected, 1e-3f);
    EXPECT_NEAR(world.GetPose(body).position.x, 0.0f, 1e-5f);  // the body origin stays where it was put
    Simulate(world, 240);
    // Supported over the heavy block it stays level, the light block hanging clear of the ground; with the
    // centre of mass at the origin it would tip onto the light block.
    EXPECT_NEAR(world.WorldPose(world.Colliders(body)[0]).position.y, 0.5f, 0.05f);
}

TEST(Bodies, TypeChangesKeepThePose) {
    World world;
    const BodyId body = AddBox(world, {1.0f, 2.0f, 3.0f});
    for (BodyType type : {BodyType::Static, BodyType::Kinematic, BodyType::Dynamic, BodyType::Static}) {
        world.SetType(body, type);
        EXPECT_EQ(world.Type(body), type);
        EXPECT_NEAR(glm::length(world.GetPose(body).position - Vector3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
    }
    // The type list ends on Static and there is no ground, so a body still treated as dynamic
    // would visibly fall here.
    Simulate(world, 10);
    EXPECT_EQ(world.GetPose(body).position.y, 2.0f);  // static: gravity does not apply
}

TEST(Bodies, StaleHandlesAssertAndChangeNothing) {
    World world;
    const BodyId body = AddBox(world, {0.0f, 1.0f, 0.0f});
    const ColliderId collider = world.Colliders(body).front();
    world.DestroyBody(body);
    EXPECT_FALSE(world.IsAlive(body));
    EXPECT_FALSE(world.IsAlive(collider));
    // The slot is reused, but the old handle does not name the new body.
    const BodyId other = AddBox(world, {0.0f, 1.0f, 0.0f});
    // Sharing the index gives the checks below their point: a lookup by index alone would reach
    // the new body through the old handle.
    EXPECT_EQ(other.index, body.index);
    AssertCapture asserts;
    world.SetLinearVelocity(body, {1.0f, 0.0f, 0.0f});
    // Reading through a stale handle gives a zero position. The new body sits at y = 1, so
    // returning its pose would fail here.
    EXPECT_EQ(world.GetPose(body).position, Vector3(0.0f));
    world.SetTrigger(collider, true);
    world.DestroyBody(body);
    // One assertion each from SetLinearVelocity, GetPose, SetTrigger and DestroyBody.
    EXPECT_EQ(asserts.Count(), 4u);
    EXPECT_TRUE(asserts.Contains("SetLinearVelocity: body"));
    EXPECT_TRUE(asserts.Contains("SetTrigger: collider"));
    EXPECT_TRUE(world.IsAlive(other));
    EXPECT_EQ(world.LinearVelocity(other), Vector3(0.0f));
    EXPECT_FALSE(world.IsTrigger(world.Colliders(other).front()));
    EXPECT_EQ(asserts.Count(), 4u) << "asking whether a handle is alive is no error";
}

TEST(Bodies, NullHandlesAreRefusedWithALogLineNotAnAssertion) {
    World world;
    AssertCapture asserts;
    Log::Capture capture;
    // A default-constructed handle is null, which is treated differently from the stale handles
    // above: one error line per refused call and no assertion. Both captures are active so the two
    // channels can be told apart.
    world.SetPose(BodyId{}, {});
    world.SetTrigger(ColliderId{}, true);
    EXPECT_EQ(capture.Count(Log::Level::Error), 2u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST(Bodies, BadDescriptionsAreRefused) {
    World world;
    Log::Capture capture;
    BodyDesc desc;
    desc.mass = 0.0f;
    EXPECT_TRUE(world.CreateBody(desc).IsNull());
    // The mass is made valid again so that the NaN position is the only reason left to refuse.
    desc.mass = 1.0f;
    desc.pose.position.x = NAN;
    EXPECT_TRUE(world.CreateBody(desc).IsNull());
    ColliderDesc collider;
    // A total height of 0.5 cannot hold two caps of radius 0.5, which need at least 1.0.
    collider.shape = Shape::Capsule(0.5f, 0.5f);
    EXPECT_TRUE(world.CreateCollider(collider).IsNull());
    collider.shape = Shape::Box({1.0f, -1.0f, 1.0f});
    EXPECT_TRUE(world.CreateCollider(collider).IsNull());
    collider.shape = Shape::Sphere(1.0f);
    // The sphere itself is valid, so this refusal comes from the layer alone.
    collider.layer = 32;
    EXPECT_TRUE(world.CreateCollider(collider).IsNull());
    // Two bodies and three colliders were refused, with one error line each.
    EXPECT_EQ(capture.Count(Log::Level::Error), 5u);
    EXPECT_TRUE(capture.Contains("capsule height must be at least twice its radius"));
}

TEST(Bodies, MeshCollidersMustStandAlone) {
    World world;
    auto mesh = TriangleMesh::Create({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    ASSERT_TRUE(mesh);
    const BodyId body = AddBox(world, {0.0f, 1.0f, 0.0f});
    Log::Capture capture;
    ColliderDesc desc;
    desc.shape = Shape::Mesh(mesh);
    // The box is dynamic, so the mesh is refused on it. The same description without a body is
    // accepted below as a static collider.
    EXPECT_TRUE(world.CreateCollider(desc, body).IsNull());
    EXPECT_TRUE(capture.Contains("mesh colliders are static"));
    EXPECT_FALSE(world.CreateCollider(desc).IsNull());
}

TEST(Bodies, DestroyedCollidersStopCollidingAndReshapeTheBody) {
    World world;
    AddGround(world);
    BodyDesc desc;
    desc.pose.position = {0.0f, 2.0f, 0.0f};
    const BodyId body = world.CreateBody(desc);
    ColliderDesc small;
    small.shape = Shape::Sphere(0.25f);
    const ColliderId core = world.CreateCollider(small, body);
    ColliderDesc big;
    big.shape = Shape::Sphere(1.0f);
    const ColliderId shell = world.CreateCollider(big, body);
    Simulate(world, 120);
    // Both spheres are centred on the body, so the larger one carries it at height 1.0. Once that
    // is destroyed the core hangs 0.75 above the ground and has to fall until it rests at 0.25.
    EXPECT_NEAR(world.GetPose(body).position.y, 1.0f, 0.02f);
    world.DestroyCollider(shell);
    EXPECT_EQ(world.Colliders(body), std::vector<ColliderId>{core});
    Simulate(world, 120);
    EXPECT_NEAR(world.GetPose(body).position.y, 0.25f, 0.02f);
}

/// A box asleep on a static shelf high above the ground.
struct SleepingOnShelf : ::testing::Test {
    World world;
    ColliderId shelf;
    BodyId box;
    void SetUp() override {
        AddGround(world);
        // The top of the shelf is at 2.75 + 0.25 = 3.0, exactly under the box placed at 3.5, so
        // the box has no drop to settle from.
        shelf = AddStaticBox(world, {0.0f, 2.75f, 0.0f}, {1.0f, 0.25f, 1.0f});
        box = AddBox(world, {0.0f, 3.5f, 0.0f});
        Simulate(world, 240);
        // A fatal failure in SetUp makes the framework skip the test body, so the tests below can
        // rely on a sleeping box.
        ASSERT_FALSE(world.IsAwake(box));
    }
};

TEST_F(SleepingOnShelf, FallsWhenTheShelfIsDisabled) {
    // Nothing here wakes the box explicitly, so the change to the shelf has to. A box left asleep
    // would stay at 3.5. The 3 m fall takes about 0.78 s, which leaves a little of the 60 steps
    // for landing.
    world.SetEnabled(shelf, false);
    Simulate(world, 60);
    EXPECT_NEAR(world.GetPose(box).position.y, 0.5f, 0.05f);
}

TEST_F(SleepingOnShelf, FallsWhenTheShelfIsMovedAway) {
    // The shelf is 2 wide, so at x = 5 it spans 4 to 6 and is clear of the box.
    world.SetLocalPose(shelf, PoseAt({5.0f, 2.75f, 0.0f}));
    Simulate(world, 60);
    EXPECT_NEAR(world.GetPose(box).position.y, 0.5f, 0.05f);
}

TEST_F(SleepingOnShelf, FallsWhenTheShelfIsDestroyed) {
    world.DestroyCollider(shelf);
    Simulate(world, 60);
    EXPECT_NEAR(world.GetPose(box).position.y, 0.5f, 0.05f);
}

TEST_F(SleepingOnShelf, ANewTriggerAroundItReportsTheEntry) {
    // The zone also overlaps the shelf, but two static colliders do not trigger each other. That
    // leaves the pair of zone and box, reported once from each side.
    const ColliderId zone = AddStaticBox(world, {0.0f, 3.5f, 0.0f}, Vector3(1.0f), 0, true);
    world.Step(Dt);
    ASSERT_EQ(world.TriggerEnters().size(), 2u);
    // The order of the two events is not assumed: whichever party is not the zone has to be the
    // box.
    EXPECT_EQ(world.TriggerEnters()[0].self.collider == zone ? world.TriggerEnters()[0].other.body
                                                             : world.TriggerEnters()[0].self.body,
              box);
}

}  // namespace
}  // namespace Engine::Physics
