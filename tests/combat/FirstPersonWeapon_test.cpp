// The player's guns: bullets from a first-person weapon carry its projectile data and damage what they hit
// once per collision; the battle map's weapon list.
#include "combat/FirstPersonWeapon.h"
#include "GameFixture.h"
#include "combat/FirstPersonBullet.h"
#include "combat/HealthController.h"
#include "combat/PlayerHits.h"
#include "combat/ProjectileInfo.h"
#include "combat/WeaponController.h"
#include "combat/WeaponInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/physics/behaviours/Rigidbody.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace GameTest;

// Fires a first-person weapon at a thin plate and checks its bullets, their damage and the hit
// event; a second fixture checks the weapon controller's list and static switches. SetUp writes
// the templates and assets before it loads the scene, because the weapon refers to them by path,
// and then runs one frame so that the target has its 100 health. The tests call Fire, run frames
// until the bullet has landed, and read the outcome from the scene's root objects and the target's
// health.
class FirstPersonWeaponTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Physics::PhysicsWorld::Install(*_world);
        // An object with nothing but a name is enough here, as the tests find impact effects by
        // counting roots called Hole.
        _assets.Write("fx/hole.template.json", R"({"root": {"name": "Hole"}})");
        _assets.Write("combat/rifle_bullet.template.json", R"({"root": {"name": "Bullet", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "mass": 0.01, "useGravity": false},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.01},
            {"type": "FirstPersonBullet", "impactEffectDefault": "fx/hole.template.json"}]}})");
        _assets.Write("combat/rifle_bullet.asset.json", R"({"type": "ProjectileInfo", "_damage": 40})");
        _assets.Write(
            "combat/rifle.asset.json",
            R"({"type": "WeaponInfo", "_inventoryIndex": 1, "_projectileInfo": "combat/rifle_bullet.asset.json"})");
        // With spread 0 and no gravity the shot runs straight along z to the plate at z = 25. At
        // 500 units a second a bullet covers about 8 units in a 1/60 s frame, while the plate is
        // 0.05 thick, so the hit has to be found along the path and not just at the positions
        // reached.
        scene = LoadScene("Range", R"({"objects": [
            {"name": "Rifle", "behaviours": [{"type": "FirstPersonWeapon", "_weaponInfo": "combat/rifle.asset.json",
              "projectileTemplate": "combat/rifle_bullet.template.json", "projectileImpulse": 500,
              "spread": 0, "ammunitionTotal": 10}]},
            {"name": "Target", "position": [0, 0, 25], "behaviours": [
              {"type": "Engine::Physics::BoxCollider", "size": [2, 2, 0.05]},
              {"type": "HealthController", "_initSelf": true, "_startHp": 100}, {"type": "DamageHandler"}]}]})");
        rifle = scene->Find("Rifle")->GetBehaviour<FirstPersonWeapon>();
        target = scene->Find("Target")->GetBehaviour<HealthController>();
        _world->Frame();  // the target's health initialises itself
    }
    size_t Count(const char* name) const {
        size_t n = 0;
        // Roots already marked for destruction are not counted, since they can stay in the scene
        // until their removal is carried out.
        for (size_t i = 0; i < scene->RootCount(); ++i)
            n += scene->Root(i)->Name() == name && !scene->Root(i)->IsDestroyRequested() ? 1 : 0;
        return n;
    }

    Engine::Scene* scene = nullptr;
    FirstPersonWeapon* rifle = nullptr;
    HealthController* target = nullptr;
};

TEST_F(FirstPersonWeaponTest, ItsBulletsCarryTheWeaponDataAndFlyAtItsImpulse) {
    ASSERT_NE(rifle->Info(), nullptr);
    EXPECT_EQ(rifle->Info()->InventoryIndex(), 1);
    rifle->Fire();
    ASSERT_EQ(Count("Bullet"), 1u);
    // Relies on a spawned object being added as the last root of the scene.
    Engine::GameObject* bullet = scene->Root(scene->RootCount() - 1);
    EXPECT_EQ(bullet->GetBehaviour<FirstPersonBullet>()->Info(), rifle->Info()->Projectile());
    // The impulse is used as a speed: divided by the mass of 0.01 it would give 50000 instead of
    // 500.
    EXPECT_NEAR(bullet->GetBehaviour<Engine::Physics::Rigidbody>()->Velocity().z, 500.0f, 1e-2f);
}

TEST_F(FirstPersonWeaponTest, EachBulletDealsTheDataDamageOnceAndThreeKillTheTarget) {
    std::vector<std::pair<DamageHandler*, bool>> hits;
    // The listener writes to the local vector by reference, so the event must not be raised after
    // this test's body has ended.
    MyCombat::PlayerDamageDealtEvent.Subscribe(
        [&](DamageHandler* h, bool killed) { hits.emplace_back(h, killed); });
    DamageHandler* handler = scene->Find("Target")->GetBehaviour<DamageHandler>();
    // The health goes 60, 20, -20, since it is not held at zero; min(shot, 3) keeps the expected
    // value at -20 for the fourth shot, which meets a dead target.
    for (int shot = 1; shot <= 4; ++shot) {
        SCOPED_TRACE(shot);
        rifle->Fire();
        // Twenty frames are a third of a second, time for about 167 units of flight where only 25
        // are needed.
        _world->RunFrames(20);
        EXPECT_EQ(Count("Bullet"), 0u) << "removed at its hit";
        EXPECT_FLOAT_EQ(target->Hp, 100.0f - 40.0f * float(std::min(shot, 3)));
        EXPECT_EQ(Count("Hole"), size_t(shot));
    }
    EXPECT_TRUE(target->IsDeath);
    // Each hit that hurt is told once, the third as the kill; the shot at the dead target tells nothing.
    using Hit = std::pair<DamageHandler*, bool>;
    EXPECT_EQ(hits, (std::vector<Hit>{{handler, false}, {handler, false}, {handler, true}}));
}

TEST_F(FirstPersonWeaponTest, ABulletHittingWhatTakesNoDamageIsStillRemoved) {
    // Only the handler goes; collider and health stay, so the bullet still collides, and the
    // unchanged 100 shows that its damage passes through the handler.
    scene->Find("Target")->GetBehaviour<DamageHandler>()->SetEnabled(false);
    Engine::World::Current()->Destroy(scene->Find("Target")->GetBehaviour<DamageHandler>());
    _world->Frame();
    rifle->Fire();
    _world->RunFrames(20);
    EXPECT_EQ(Count("Bullet"), 0u);
    EXPECT_EQ(Count("Hole"), 1u);
    EXPECT_FLOAT_EQ(target->Hp, 100.0f);
}

class WeaponControllerTest : public WorldFixture {};

TEST_F(WeaponControllerTest, OneBaseWeaponIsAlwaysTheRandomOneAndTheSwitchesStartCleared) {
    _assets.Write("combat/pistol.asset.json", R"({"type": "WeaponInfo", "_inventoryIndex": 0})");
    _assets.Write("combat/hands.asset.json", R"({"type": "WeaponInfo", "_inventoryIndex": 3})");
    EXPECT_FALSE(WeaponController::IsArmedOnSpawn);
    EXPECT_FALSE(WeaponController::IsUnarmedStartFeature);
    Engine::Scene* scene = LoadScene("Map", R"({"objects": [{"name": "Weapons", "behaviours": [
        {"type": "WeaponController", "_baseWeapons": ["combat/pistol.asset.json"],
         "_unarmedWeapon": "combat/hands.asset.json"}]}]})");
    auto* controller = scene->Find("Weapons")->GetBehaviour<WeaponController>();
    EXPECT_EQ(WeaponController::Instance.Get(), controller);
    const WeaponInfo* pistol = Engine::Assets::Load<WeaponInfo>("combat/pistol.asset.json");
    // Twenty draws from a list of one must all give the same entry. Comparing pointers works
    // because loading the same path yields the same asset object as the controller holds.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(controller->GetRandomBaseWeapon(), pistol);
    EXPECT_EQ(controller->UnarmedWeapon()->InventoryIndex(), 3);
    controller->SetArmedState(true);
    EXPECT_TRUE(WeaponController::IsArmedOnSpawn);
    controller->SetArmedState(false);
    EXPECT_FALSE(WeaponController::IsArmedOnSpawn);
    // Both switches are set to true by hand, so that false after the world's end can come only
    // from a reset and not from an untouched default.
    WeaponController::IsArmedOnSpawn = true;
    WeaponController::IsUnarmedStartFeature = true;
    _world.reset();  // the run ends: nothing carries over into the next one
    EXPECT_FALSE(WeaponController::IsArmedOnSpawn);
    EXPECT_FALSE(WeaponController::IsUnarmedStartFeature);
    EXPECT_EQ(WeaponController::Instance.Get(), nullptr);
    // Leaves the fixture holding a world again, as it did when the test began.
    _world = std::make_unique<Engine::World>(Engine::WorldOptions{.fixedClock = true});
}
