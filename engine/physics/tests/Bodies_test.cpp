#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/World.h"
#include "engine/physics/tests/Scene.h"

namespace Engine::Physics {
namespace {

using namespace TestScene;

TEST(Bodies, DroppedBoxComesToRestOnTheGround) {
    World world;
    AddGround(world);
    const BodyId box = AddBox(world, {0.0f, 4.0f, 0.0f});
    Simulate(world, 240);
    const Pose pose = world.GetPose(box);
    EXPECT_NEAR(pose.position.y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(world.LinearVelocity(box)), 0.05f);
    Simulate(world, 240);
    EXPECT_TRUE(world.IsSleeping(box));
}

TEST(Bodies, DroppedSphereAndCapsuleRestAtTheirHeights) {
    World world;
    AddGround(world);
    const BodyId sphere = AddBody(world, BodyType::Dynamic, {-2.0f, 2.0f, 0.0f}, Shape::Sphere(0.3f));
    BodyDesc desc;
    desc.pose.position = {2.0f, 2.0f, 0.0f};
    desc.freezeRotation = Axis::All;  // stays upright on its caps
    const BodyId capsule = world.CreateBody(desc);
    ColliderDesc c;
    c.shape = Shape::Capsule(0.25f, 1.5f);
    world.CreateCollider(c, capsule);
    Simulate(world, 180);
    EXPECT_NEAR(world.GetPose(sphere).position.y, 0.3f, 0.02f);
    EXPECT_NEAR(world.GetPose(capsule).position.y, 0.75f, 0.02f);
}

}  // namespace
}  // namespace Engine::Physics
