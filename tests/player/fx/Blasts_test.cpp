// What the player's shots and blasts do in the world: a bullet leaves the impact effect of the surface it
// hits and damages what takes damage; a shot barrel explodes, hurting monsters near it but never the
// player; a grenade hurts each damage handler in its radius once.
#include "FxFixture.h"
#include "combat/FirstPersonBullet.h"
#include "combat/HealthController.h"
#include "combat/ProjectileInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/Scene.h"

using namespace GameTest;

namespace {

class Blasts : public FxFixture {
protected:
    float Hp(const char* name) { return scene->Find(name)->GetBehaviour<HealthController>()->Hp; }
    /// A rifle bullet with the rifle's data, fired from half a metre up at the origin, down +z.
    void Shoot() {
        Engine::GameObject* bullet = Make("templates/player/Bullet.template.json", {0, 0.5f, 0});
        ASSERT_NE(bullet, nullptr);
        bullet->GetBehaviour<FirstPersonBullet>()->Init(
            Engine::Assets::Load<ProjectileInfo>("combat/weapons/RifleProjectile.asset.json"), 300);
    }
    Engine::Scene* scene = nullptr;
};

struct SurfaceCase {
    const char* tag;
    const char* effect;
};

class BulletImpacts : public Blasts, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(BulletImpacts, LeaveTheSurfacesEffectAndDamageWhatTakesIt) {
    const SurfaceCase& c = GetParam();
    scene = Yard(Damageable("Thing", c.tag, {0, 0, 10}, 100));
    _world->Frame();
    Shoot();
    _world->RunFrames(10);
    const float damage =
        Engine::Assets::Load<ProjectileInfo>("combat/weapons/RifleProjectile.asset.json")->Damage();
    ASSERT_GT(damage, 0);
    EXPECT_EQ(Count("Bullet"), 0u) << "gone at its hit";
    EXPECT_EQ(Count(c.effect), 1u) << c.tag;
    EXPECT_FLOAT_EQ(Hp("Thing"), 100 - damage) << "hit once";
}

INSTANTIATE_TEST_SUITE_P(Surfaces, BulletImpacts,
                         ::testing::Values(SurfaceCase{"Monster", "ImpactFlesh"},
                                           SurfaceCase{"Untagged", "ImpactConcrete"},
                                           SurfaceCase{"GasTank", "ImpactMetal"}),
                         [](const ::testing::TestParamInfo<SurfaceCase>& param) {
                             return std::string(param.param.tag);
                         });

TEST_F(Blasts, AShotBarrelExplodesHurtingMonstersNearItButNeverThePlayer) {
    scene = Yard(Damageable("Monster", "Monster", {2, 0, 10.5f}, 300) + "," +
                 Damageable("Player", "Player", {-2, 0, 10.5f}, 300) + "," +
                 Damageable("FarMonster", "Monster", {0, 0, 25}, 300));
    Engine::GameObject* barrel = Make("templates/props/ExplosiveBarrel.template.json", {0, 0.5f, 10});
    ASSERT_NE(barrel, nullptr);
    Engine::Ref<Engine::GameObject> alive(barrel);
    _world->RunFrames(30);  // healths set, the barrel settled on the floor
    ASSERT_TRUE(alive);
    Shoot();
    _world->RunFrames(10);
    EXPECT_FALSE(alive) << "blown up";
    EXPECT_EQ(Count("Explosion"), 1u);
    EXPECT_FLOAT_EQ(Hp("Monster"), 300 - 100) << "the barrel's damage, once";
    EXPECT_FLOAT_EQ(Hp("Player"), 300);
    EXPECT_FLOAT_EQ(Hp("FarMonster"), 300);
}

TEST_F(Blasts, AGrenadeHurtsEachDamageHandlerInItsRadiusOnce) {
    // The monster has two colliders on its handler's object and a head with a handler of its own.
    scene = Yard(R"({"name": "Monster", "tag": "Monster", "position": [2, 0, 0], "behaviours": [
            {"type": "HealthController", "id": "hp", "_initSelf": true, "_startHp": 500},
            {"type": "DamageHandler"},
            {"type": "Engine::Physics::BoxCollider", "center": [0, 0.5, 0], "size": [0.8, 1, 0.8]},
            {"type": "Engine::Physics::SphereCollider", "center": [0, 1.3, 0], "radius": 0.3}],
         "children": [{"name": "Head", "position": [0, 1.9, 0], "behaviours": [
            {"type": "DamageHandler", "_customHealthController": "hp"},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.2}]}]},)" +
                 Damageable("Player", "Player", {-2, 0, 0}, 500) + "," +
                 Damageable("FarMonster", "Monster", {0, 0, 15}, 500));
    // Thrown straight down, it stays where it lands.
    Engine::GameObject* grenade = Make("templates/player/Grenade.template.json", {0, 0.3f, 0}, {90, 0, 0});
    ASSERT_NE(grenade, nullptr);
    Engine::Ref<Engine::GameObject> live(grenade);
    _world->RunFrames(2 * 60);
    EXPECT_TRUE(live) << "its fuse still burning";
    EXPECT_FLOAT_EQ(Hp("Monster"), 500);
    _world->RunFrames(60);
    EXPECT_FALSE(live);
    EXPECT_EQ(Count("Explosion"), 1u);
    const float damage =
        Engine::Assets::Load<ProjectileInfo>("combat/weapons/GrenadeProjectile.asset.json")->Damage();
    EXPECT_FLOAT_EQ(Hp("Monster"), 500 - 2 * damage) << "its body's handler once, its head's once";
    EXPECT_FLOAT_EQ(Hp("Player"), 500);
    EXPECT_FLOAT_EQ(Hp("FarMonster"), 500);
}

}  // namespace
