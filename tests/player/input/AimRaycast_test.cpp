// Automatic fire: the control reads 1 and 0 on alternate frames while the crosshair rests on something
// alive that takes damage, and stays at 0 over a dead one, a plain wall or nothing.
#include "player/input/AimRaycast.h"
#include "GameFixture.h"
#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/behaviours/PhysicsWorld.h"

#include <string>
#include <vector>

using namespace GameTest;

namespace {

class AimRaycastTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Physics::PhysicsWorld::Install(*_world);
        input = &_world->AddSystem<Engine::Input::InputSystem>(
            Engine::Input::InputSettings{.openGamepads = false});
        scene = LoadScene("Range", R"({"objects": [
            {"name": "Eye", "behaviours": [{"type": "Engine::Render::SceneCamera", "isMain": true},
                {"type": "MyCustomInput::AimRaycast", "_controlPath": "<Virtual>/autoFire", "_maxDistance": 50}]},
            {"name": "Monster", "position": [0, 0, 10], "behaviours": [
                {"type": "Engine::Physics::BoxCollider", "size": [2, 2, 1]},
                {"type": "HealthController", "_initSelf": true, "_startHp": 10}, {"type": "DamageHandler"}]},
            {"name": "Wall", "position": [0, 0, 20], "behaviours": [
                {"type": "Engine::Physics::BoxCollider", "size": [2, 2, 1]}]}]})");
    }
    /// What the fire control reads after each of `frames` frames (a value is seen the frame after it is
    /// written).
    std::vector<float> Readings(int frames) {
        std::vector<float> seen;
        for (int i = 0; i < frames; ++i) {
            _world->Frame();
            seen.push_back(input->ReadControl("<Virtual>/autoFire").x);
        }
        return seen;
    }

    Engine::Input::InputSystem* input = nullptr;
    Engine::Scene* scene = nullptr;
};

TEST_F(AimRaycastTest, PressesAndReleasesOnAlternateFramesOverALivingTarget) {
    _world->Frame();
    EXPECT_EQ(Readings(6), (std::vector<float>{1, 0, 1, 0, 1, 0}));
}

TEST_F(AimRaycastTest, StaysReleasedOverADeadTargetAWallOrNothing) {
    struct Case {
        const char* name;
        bool killMonster;
        bool hideMonster;
        bool hideWall;
    };
    const std::vector<Case> cases = {
        {"a dead target", true, false, false},
        {"a wall without damage", false, true, false},
        {"nothing in reach", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _world->Frame();
        if (c.killMonster) Object(scene, "Monster")->GetBehaviour<HealthController>()->Kill();
        Object(scene, "Monster")->SetActive(!c.hideMonster);
        Object(scene, "Wall")->SetActive(!c.hideWall);
        _world->RunFrames(2);
        EXPECT_EQ(Readings(6), std::vector<float>(6, 0.0f));
    }
}

}  // namespace
