/*
 * Builds hinges, cone-twist and fixed joints between bodies and checks, step by step or after a
 * long run, that the joined points stay together. Points fixed in a body's own frame are turned
 * into world positions from its current pose and compared with the anchor or with the partner's
 * matching point. Further tests cover joint lifetime, refused descriptions and a limb that
 * switches between animated and simulated. Joint descriptions give anchors and axes in world
 * space, so bodies must stand in their starting poses before a joint is created.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/World.h"
#include "engine/physics/tests/Scene.h"

namespace Engine::Physics {
namespace {

using namespace TestScene;

// Rotates first, then translates. The pose is read on each call, so the result is only good until
// the next step.
Vector3 LocalToWorld(const World& world, BodyId body, const Vector3& local) {
    const Pose p = world.GetPose(body);
    return p.position + p.rotation * local;
}

// The door's centre is at x = 0.6 with a half length of 0.5, so its near edge starts exactly on
// the anchor at x = 0.1, which is also the post's face. The axis along z lets gravity swing it in
// the xy plane.
TEST(Joints, HingeKeepsTwoBodiesTogetherAndTurnsOnlyAboutItsAxis) {
    World world;
    const BodyId post = AddBody(world, BodyType::Static, {0.0f, 3.0f, 0.0f}, Shape::Box(Vector3(0.1f)));
    const BodyId door =
        AddBody(world, BodyType::Dynamic, {0.6f, 3.0f, 0.0f}, Shape::Box({0.5f, 0.05f, 0.3f}));
    HingeDesc hinge;
    hinge.bodyA = post;
    hinge.bodyB = door;
    hinge.anchor = {0.1f, 3.0f, 0.0f};
    hinge.axis = {0.0f, 0.0f, 1.0f};
    ASSERT_FALSE(world.CreateHinge(hinge).IsNull());

    // The lowest point is tracked over the whole run because the door may be on its way up again
    // at the last step. Hanging straight down, its centre would be at 2.5.
    float lowest = 3.0f;
    for (int i = 0; i < 180; ++i) {
        world.Step(Dt);
        // The door's hinge side stays at the anchor while it swings down under gravity.
        const Vector3 hingeEnd = LocalToWorld(world, door, {-0.5f, 0.0f, 0.0f});
        EXPECT_LT(glm::length(hingeEnd - hinge.anchor), 0.02f) << "step " << i;
        const Vector3 w = world.AngularVelocity(door);
        // Solver error grows with speed, so the allowed off-axis spin is a small constant plus 2%
        // of the swing itself.
        EXPECT_LT(std::abs(w.x) + std::abs(w.y), 0.05f + 0.02f * std::abs(w.z)) << "step " << i;
        lowest = std::min(lowest, world.GetPose(door).position.y);
    }
    EXPECT_LT(lowest, 2.6f);  // it really swung
}

// Angles are in degrees and count from the pose at creation, here horizontal. The tip is 1 m from
// the anchor, so at 30° it hangs at 2.5, and at 2.42 with the slack. The second bound, 2.9, shows
// that the flap did fall and was not simply stuck.
TEST(Joints, HingeLimitsStopTheSwing) {
    World world;
    const BodyId flap =
        AddBody(world, BodyType::Dynamic, {0.5f, 3.0f, 0.0f}, Shape::Box({0.5f, 0.05f, 0.3f}));
    HingeDesc hinge;
    hinge.bodyA = flap;  // hinged to the world
    hinge.anchor = {0.0f, 3.0f, 0.0f};
    hinge.axis = {0.0f, 0.0f, 1.0f};
    hinge.limit = true;
    hinge.lowerAngle = -30.0f;
    hinge.upperAngle = 30.0f;
    world.CreateHinge(hinge);
    Simulate(world, 120);
    // Hanging at most 30° below horizontal: the far end drops by at most sin 30° (plus slack).
    const Vector3 tip = LocalToWorld(world, flap, {0.5f, 0.0f, 0.0f});
    EXPECT_GT(tip.y, 3.0f - std::sin(30.0f * Math::Deg2Rad) - 0.08f);
    EXPECT_LT(tip.y, 2.9f);
}

// The top of the upper capsule, 0.3 above its centre at 4.3, starts on the shoulder anchor at 4.6.
// The weld is given no anchor: it keeps the relative pose the two bodies have when it is created.
TEST(Joints, ConeTwistAndFixedHoldTheirAnchors) {
    World world;
    const BodyId ceiling = AddBody(world, BodyType::Static, {0.0f, 5.0f, 0.0f}, Shape::Box(Vector3(0.2f)));
    const BodyId upper = AddBody(world, BodyType::Dynamic, {0.0f, 4.3f, 0.0f}, Shape::Capsule(0.1f, 0.6f));
    const BodyId lower = AddBody(world, BodyType::Dynamic, {0.0f, 3.7f, 0.0f}, Shape::Capsule(0.1f, 0.6f));
    ConeTwistDesc shoulder;
    shoulder.bodyA = ceiling;
    shoulder.bodyB = upper;
    shoulder.anchor = {0.0f, 4.6f, 0.0f};
    shoulder.twistAxis = {0.0f, -1.0f, 0.0f};
    ASSERT_FALSE(world.CreateConeTwist(shoulder).IsNull());
    FixedJointDesc weld;
    weld.bodyA = upper;
    weld.bodyB = lower;
    ASSERT_FALSE(world.CreateFixed(weld).IsNull());
    // The sideways kick lands on the lower capsule, so the weld has to pass it on to the upper one
    // and both joints are loaded.
    world.AddForce(lower, {3.0f, 0.0f, 1.0f}, PushMode::VelocityChange);
    for (int i = 0; i < 120; ++i) {
        world.Step(Dt);
        EXPECT_LT(glm::length(LocalToWorld(world, upper, {0.0f, 0.3f, 0.0f}) - shoulder.anchor), 0.03f);
        // The weld keeps the lower capsule 0.6 below the upper one, in the upper one's frame.
        EXPECT_LT(
            glm::length(LocalToWorld(world, upper, {0.0f, -0.6f, 0.0f}) - world.GetPose(lower).position),
            0.03f);
    }
}

// A joint cannot outlive either of its bodies. Its id may still be asked about afterwards and then
// reports not alive.
TEST(Joints, DestroyingABodyRemovesItsJoints) {
    World world;
    const BodyId a = AddBox(world, {0.0f, 2.0f, 0.0f});
    const BodyId b = AddBox(world, {1.0f, 2.0f, 0.0f});
    const JointId joint = world.CreateFixed({a, b, false});
    ASSERT_TRUE(world.IsAlive(joint));
    world.DestroyBody(b);
    EXPECT_FALSE(world.IsAlive(joint));
    Simulate(world, 10);  // the remaining body falls freely
    EXPECT_LT(world.GetPose(a).position.y, 2.0f);
}

// In order: a body joined to itself, a hinge with a zero axis, and a cone-twist without a first
// body. The hinge's empty second body is not the reason for its refusal, as that means the world.
// Each refusal gives a null id and exactly one error.
TEST(Joints, BadJointsAreRefusedWithALogLine) {
    World world;
    const BodyId a = AddBox(world, {0.0f, 2.0f, 0.0f});
    Log::Capture capture;
    EXPECT_TRUE(world.CreateFixed({a, a, false}).IsNull());
    EXPECT_TRUE(world.CreateHinge({a, {}, {0, 0, 0}, {0, 0, 0}}).IsNull());
    EXPECT_TRUE(world.CreateConeTwist({BodyId{}, {}, {}, {0, 1, 0}}).IsNull());
    EXPECT_EQ(capture.Count(Log::Level::Error), 3u);
}

/// Three hinged links hanging from a kinematic root, like a limb of a ragdoll.
struct Limb : ::testing::Test {
    World world;
    std::vector<BodyId> links;
    // Links start at heights 3, 2.5 and 2, all kinematic. Each hinge sits midway between
    // neighbours, at 2.75 and 2.25, which is 0.25 from both centres. The first link has no
    // predecessor, so three links get two hinges.
    void SetUp() override {
        AddGround(world);
        for (int i = 0; i < 3; ++i) {
            BodyDesc desc;
            desc.type = BodyType::Kinematic;
            desc.pose.position = {0.0f, 3.0f - 0.5f * float(i), 0.0f};
            const BodyId link = world.CreateBody(desc);
            ColliderDesc shape;
            shape.shape = Shape::Capsule(0.08f, 0.4f);
            world.CreateCollider(shape, link);
            if (!links.empty()) {
                HingeDesc hinge;
                hinge.bodyA = links.back();
                hinge.bodyB = link;
                hinge.anchor = {0.0f, 3.25f - 0.5f * float(i), 0.0f};
                hinge.axis = {1.0f, 0.0f, 0.0f};
                world.CreateHinge(hinge);
            }
            links.push_back(link);
        }
    }
};

TEST_F(Limb, KinematicLinksFollowWrittenPosesThenGoLimpWhenDynamic) {
    // Animated: every link goes exactly where it is told, gravity or not.
    for (int frame = 0; frame < 30; ++frame) {
        // Targets are set for every link before the step that carries them out. The last frame is
        // number 29, so x ends at 0.02 × 29 = 0.58.
        for (size_t i = 0; i < links.size(); ++i)
            world.MoveKinematic(links[i], PoseAt({0.02f * float(frame), 3.0f - 0.5f * float(i), 0.0f}));
        world.Step(Dt);
    }
    for (size_t i = 0; i < links.size(); ++i) {
        const Pose p = world.GetPose(links[i]);
        EXPECT_NEAR(p.position.x, 0.58f, 1e-5f);
        EXPECT_NEAR(p.position.y, 3.0f - 0.5f * float(i), 1e-5f);
    }
    // Limp: the whole limb falls to the ground but the links stay hinged together.
    world.SetTypes(links, BodyType::Dynamic);
    // The links were switched in one call, so none of them was left kinematic to hold up the
    // others.
    for (BodyId link : links)
        EXPECT_EQ(world.Type(link), BodyType::Dynamic);
    // It carries the speed it was animated with.
    EXPECT_NEAR(world.LinearVelocity(links[0]).x, 0.02f / Dt, 0.05f);
    Simulate(world, 180);
    // Neighbours share a hinge at the lower end of one link and the upper end of the next, so
    // these two points must coincide after the fall.
    for (size_t i = 1; i < links.size(); ++i) {
        const Vector3 top = LocalToWorld(world, links[i], {0.0f, 0.25f, 0.0f});
        const Vector3 bottom = LocalToWorld(world, links[i - 1], {0.0f, -0.25f, 0.0f});
        EXPECT_LT(glm::length(top - bottom), 0.03f);
    }
    EXPECT_LT(world.GetPose(links[0]).position.y, 0.5f);
    // And back to animated: it holds still where it is put.
    world.SetTypes(links, BodyType::Kinematic);
    // Only the first link is moved. It must stay put although it is hinged to links left far
    // below, since a kinematic body yields to neither joints nor gravity.
    world.SetPose(links[0], PoseAt({0.0f, 4.0f, 0.0f}));
    Simulate(world, 30);
    EXPECT_NEAR(world.GetPose(links[0]).position.y, 4.0f, 1e-5f);
}

}  // namespace
}  // namespace Engine::Physics
