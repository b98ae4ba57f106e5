// Things to shoot at: a hit target falls, stays down, rises and can be hit again; a hit barrel explodes at
// once and a hit gas tank vents and explodes when its timer runs out: effect left behind, bodies around
// thrown away, the blast told once, the object gone.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/testing/WorldFixture.h"
#include "engine/weaponkit/world/Explosive.h"
#include "engine/weaponkit/world/ShootingTarget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Engine;

class WorldObjectsTest : public Testing::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Physics is installed before the scene is loaded, since the scene brings bodies and
        // colliders with it.
        Physics::PhysicsWorld::Install(*_world);
        _assets.Write("fx/boom.template.json", R"({"root": {"name": "Boom"}})");
        // The barrel's blast reaches 5 m. Crate, 2 m away along +x, is inside it, while the near
        // face of FarCrate is at 8.75 m, and the tank and the target stand 30 m off. Gravity is
        // off and the upwards modifier is 0, so the crates' speeds come from the blast alone.
        scene = LoadScene("Yard", R"({"objects": [
            {"name": "Barrel", "tag": "ExplosiveBarrel", "position": [0, 0, 0], "behaviours": [
                {"type": "Engine::Kit::ExplosiveBarrel", "_explosionTemplate": "fx/boom.template.json",
                 "_explosionRadius": 5, "_explosionForce": 2000, "_upwardsModifier": 0},
                {"type": "Engine::Physics::Rigidbody", "useGravity": false},
                {"type": "Engine::Physics::SphereCollider", "radius": 0.5}]},
            {"name": "Tank", "tag": "GasTank", "position": [0, 0, 30], "behaviours": [
                {"type": "Engine::Kit::GasTank", "_explosionTemplate": "fx/boom.template.json",
                 "_explosionRadius": 5, "_ventObject": "vent"}],
             "children": [{"id": "vent", "name": "Vent", "active": false}]},
            {"name": "Crate", "position": [2, 0, 0], "behaviours": [
                {"type": "Engine::Physics::Rigidbody", "useGravity": false},
                {"type": "Engine::Physics::BoxCollider", "size": [0.5, 0.5, 0.5]}]},
            {"name": "FarCrate", "position": [9, 0, 0], "behaviours": [
                {"type": "Engine::Physics::Rigidbody", "useGravity": false},
                {"type": "Engine::Physics::BoxCollider", "size": [0.5, 0.5, 0.5]}]},
            {"name": "Target", "tag": "Target", "position": [0, 0, -30], "behaviours": [
                {"type": "Engine::Kit::ShootingTarget", "_downAngle": -90, "_turnSpeed": 900, "_riseDelay": 1}]}]})");
        _world->Frame();
    }
    // Looks at root objects only, which is where the explosion effect is expected to appear.
    size_t Count(const char* name) {
        size_t n = 0;
        for (size_t i = 0; i < scene->RootCount(); ++i)
            n += scene->Root(i)->Name() == name ? 1 : 0;
        return n;
    }
    Vector3 Velocity(const char* name) {
        return scene->Find(name)->GetBehaviour<Physics::Rigidbody>()->Velocity();
    }

    Scene* scene = nullptr;
};

TEST_F(WorldObjectsTest, AHitBarrelExplodesOnceThrowingNearBodiesAway) {
    // Held by Ref because the explosion destroys the barrel. The Ref then tests false, where a raw
    // pointer would dangle.
    Ref<Kit::ExplosiveBarrel> barrel = scene->Find("Barrel")->GetBehaviour<Kit::ExplosiveBarrel>();
    std::vector<float> blasts;
    barrel->Exploded.Subscribe([&](Vector3, float radius) { blasts.push_back(radius); });
    _world->RunFrames(3);
    EXPECT_TRUE(barrel) << "nothing happens until it is hit";
    barrel->isHit = true;
    // More frames than the explosion needs, so a second blast or a second effect would show up in
    // the counts below.
    _world->RunFrames(3);
    EXPECT_FALSE(barrel);
    EXPECT_EQ(blasts, std::vector<float>{5});
    EXPECT_EQ(Count("Boom"), 1u);
    EXPECT_GT(Velocity("Crate").x, 0.1f) << "pushed away from the barrel";
    EXPECT_NEAR(glm::length(Velocity("FarCrate")), 0, 1e-5) << "out of the radius";
}

TEST_F(WorldObjectsTest, AHitGasTankVentsAndExplodesWhenItsTimerRunsOut) {
    Ref<Kit::GasTank> tank = scene->Find("Tank")->GetBehaviour<Kit::GasTank>();
    tank->isHit = true;
    // Replaces the default 3 s, so that the test needs only a few frames.
    tank->SetExplosionTimer(0.05f);
    _world->Frame();
    EXPECT_TRUE(tank->IsVenting());
    EXPECT_TRUE(scene->Find("Tank/Vent")->ActiveSelf());
    _world->Frame();
    EXPECT_TRUE(tank) << "0.033 s of 0.05 s gone";
    EXPECT_EQ(Count("Boom"), 0u);
    // The timer equals three frames of 1/60 s. Rounding could leave a sliver of it after the
    // third, so a fourth is run.
    _world->RunFrames(2);
    EXPECT_FALSE(tank);
    EXPECT_EQ(Count("Boom"), 1u);
}

TEST_F(WorldObjectsTest, AHitTargetFallsBackStaysDownThenRisesAndCanBeHitAgain) {
    auto* target = scene->Find("Target")->GetBehaviour<Kit::ShootingTarget>();
    // The second round shows that the first left the target ready to be hit again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        target->isHit = true;
        _world->RunFrames(10);  // 900 degrees per second: down within 6 frames
        EXPECT_FLOAT_EQ(target->FallenAngle(), -90);
        // A tilt of -90 degrees about x turns the forward axis from +z to +y.
        EXPECT_NEAR(glm::dot(scene->Find("Target")->GetTransform().Forward(), Vector3(0, 1, 0)), 1, 1e-4)
            << "lying on its back";
        EXPECT_TRUE(target->isHit);
        // At 15 degrees a frame the target is down in frame 6, and its second of waiting ends
        // around frame 65. By frame 70 the flag is clear, but the target is still rising.
        _world->RunFrames(60);
        EXPECT_FALSE(target->isHit) << "up again a second after it came down";
        // The rise takes six frames as well, so it ends within these ten.
        _world->RunFrames(10);
        EXPECT_FLOAT_EQ(target->FallenAngle(), 0);
    }
}

}  // namespace
