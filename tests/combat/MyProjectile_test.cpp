// NPC projectiles: they fly at the speed they were given, damage the first thing they hit once if it takes
// damage, leave their impact effect and disappear at that first collision.
#include "combat/MyProjectile.h"
#include "GameFixture.h"
#include "combat/HealthController.h"
#include "combat/ProjectileInfo.h"
#include "combat/WeaponInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Collision.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/physics/behaviours/Rigidbody.h"

#include <string>
#include <vector>

using namespace GameTest;

// Launches NPC projectiles at thin plates and checks their speed, single damage, impact effect and
// removal; a second fixture does the same kind of check on the game's own rifle data. SetUp writes
// the templates and the projectile asset, loads a range with two plates and runs a frame so that
// their healths are filled. Fire instantiates the asset's template, places it and only then calls
// Init, because the launch follows the direction the transform has by then. The tests run frames
// or report contacts by hand, then read health and root objects.
class MyProjectileTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Physics::PhysicsWorld::Install(*_world);
        _assets.Write("fx/spark.template.json", R"({"root": {"name": "Spark"}})");
        _assets.Write("combat/bullet.template.json", R"({"root": {"name": "Bullet", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "mass": 0.01, "useGravity": false, "continuous": true},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.05},
            {"type": "MyProjectile", "_impactFxTemplate": "fx/spark.template.json"}]}})");
        _assets.Write(
            "combat/bullet.asset.json",
            R"({"type": "ProjectileInfo", "_damage": 12.5, "_projectileTemplate": "combat/bullet.template.json"})");
        // Thin plates 30 units down the x axis: far enough that a fast projectile crosses them within one
        // physics step, so only continuous collision detection catches it.
        scene = LoadScene("Range", R"({"objects": [
            {"name": "Target", "position": [30, 0, 0], "behaviours": [
                {"type": "Engine::Physics::BoxCollider", "size": [0.2, 2, 2]},
                {"type": "HealthController", "_initSelf": true, "_startHp": 100}, {"type": "DamageHandler"}]},
            {"name": "Wall", "position": [30, 0, 10], "behaviours": [
                {"type": "Engine::Physics::BoxCollider", "size": [0.2, 2, 2]},
                {"type": "HealthController", "_initSelf": true, "_startHp": 100}]}]})");
        info = Engine::Assets::Load<ProjectileInfo>("combat/bullet.asset.json");
        ASSERT_NE(info, nullptr);
        _world->Frame();  // start: the healths initialise themselves
    }
    /// A projectile from the template at `from`, looking along `direction`, given `impulse`.
    MyProjectile* Fire(const Engine::Vector3& from, const Engine::Vector3& direction, float impulse) {
        Engine::GameObject* object = _world->Instantiate(*info->ProjectileTemplate());
        MyProjectile* projectile = object ? object->GetBehaviour<MyProjectile>() : nullptr;
        // EXPECT and a separate null check are used because a fatal ASSERT returns without a
        // value, which a function with a return type does not allow.
        EXPECT_NE(projectile, nullptr);
        if (!projectile) return nullptr;
        projectile->SetTransform(from, Engine::Math::LookRotation(direction));
        projectile->Init(info, impulse);
        return projectile;
    }
    float Hp(const char* name) { return scene->Find(name)->GetBehaviour<HealthController>()->Hp; }
    // Counts roots by name alone, including those still waiting to be destroyed, so a caller has
    // to let a frame pass before it expects a removed object to be gone.
    size_t Count(const char* name) {
        size_t n = 0;
        for (size_t i = 0; i < scene->RootCount(); ++i)
            n += scene->Root(i)->Name() == name ? 1 : 0;
        return n;
    }

    Engine::Scene* scene = nullptr;
    ProjectileInfo* info = nullptr;
};

TEST_F(MyProjectileTest, ItFliesAlongItsForwardDirectionAtItsImpulse) {
    for (float impulse : {400.0f, 0.0f, -50.0f}) {
        SCOPED_TRACE(impulse);
        // The direction has length 1, as 0.36 + 0.64 = 1, so the speed must equal the impulse. The
        // negative impulse must send the projectile backwards.
        MyProjectile* projectile = Fire({0, 5, 0}, {0, 0.6f, 0.8f}, impulse);
        ASSERT_NE(projectile, nullptr);
        const Engine::Vector3 velocity =
            projectile->GetGameObject().GetBehaviour<Engine::Physics::Rigidbody>()->Velocity();
        // The mass of 0.01 plays no part: divided by it, an impulse of 400 would give 40000 and
        // not 400.
        EXPECT_NEAR(glm::length(velocity - Engine::Vector3(0, 0.6f, 0.8f) * impulse), 0, 1e-3);
        EXPECT_TRUE(projectile->GetGameObject().GetBehaviour<Engine::Physics::Rigidbody>()->Continuous());
    }
}

// One shot and the health both plates must have after it. The values are running totals, because
// the scene is not rebuilt between cases.
struct HitCase {
    const char* name;
    Engine::Vector3 direction;
    float targetHp;
    float wallHp;
};

TEST_F(MyProjectileTest, AtItsFirstCollisionItDamagesOnlyAHandlerOnceAndGoesAwayLeavingItsEffect) {
    // The order of the cases matters: the Target goes from 100 to 87.5, keeps that through the
    // shot at the Wall, and ends at 75. Direction (3, 0, 1) reaches z = 10 at x = 30, which is the
    // Wall's centre.
    const std::vector<HitCase> cases = {
        {"a target with a damage handler", {1, 0, 0}, 100 - 12.5f, 100},
        {"a wall without one", {3, 0, 1}, 100 - 12.5f, 100},
        {"the target again", {1, 0, 0}, 100 - 25, 100},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        MyProjectile* projectile = Fire({0, 0, 0}, c.direction, 600);
        ASSERT_NE(projectile, nullptr);
        // The reference turns empty once the projectile is destroyed, whereas the plain pointer
        // would be left dangling.
        Engine::Ref<MyProjectile> alive = projectile;
        // At 600 units a second a projectile covers 10 units a frame, so it needs about 3 to 4 of
        // the 30 frames to reach either plate.
        for (int i = 0; i < 30 && alive; ++i)
            _world->Frame();
        EXPECT_FALSE(alive) << "gone at its first collision";
        EXPECT_FLOAT_EQ(Hp("Target"), c.targetHp);
        EXPECT_FLOAT_EQ(Hp("Wall"), c.wallHp);
        ASSERT_EQ(Count("Spark"), 1u) << "the impact effect stays where it hit";
        const Engine::Vector3 spark = scene->Find("Spark")->GetTransform().Position();
        EXPECT_NEAR(spark.x, 30, 1.0f) << "at the plate, not short of it nor past it";
        // Three seconds at 60 frames each are 180 frames, plus two to spare. Waiting here also
        // clears the way for the next case, which again expects exactly one Spark.
        for (int i = 0; i < 3 * 60 + 2; ++i)
            _world->Frame();
        EXPECT_EQ(Count("Spark"), 0u) << "the effect is removed 3 s later";
    }
}

TEST_F(MyProjectileTest, SeveralContactsOfOneProjectileDealItsDamageOnce) {
    // An impulse of 0 keeps the projectile at the origin, 30 units from the Target, so the two
    // contacts reported below are the only ones.
    MyProjectile* projectile = Fire({0, 0, 0}, {0, 1, 0}, 0);
    ASSERT_NE(projectile, nullptr);
    Engine::Physics::Collision touch;
    // The collider is the only part filled in; it is what leads from the contact to the Target's
    // handler.
    touch.collider = scene->Find("Target")->GetBehaviour<Engine::Physics::Collider>();
    projectile->OnCollisionEnter(touch);
    // Comes before any frame has run, when the projectile still exists, so the projectile itself
    // has to remember that it has already hit.
    projectile->OnCollisionEnter(touch);
    _world->Frame();
    EXPECT_FLOAT_EQ(Hp("Target"), 100 - 12.5f);
    EXPECT_EQ(Count("Bullet"), 0u);
    EXPECT_EQ(Count("Spark"), 1u);
}

TEST_F(MyProjectileTest, OneThatHitsNothingFliesOnUntilSomethingRemovesIt) {
    MyProjectile* projectile = Fire({0, 0, 0}, {0, 1, 0}, 50);
    ASSERT_NE(projectile, nullptr);
    Engine::Ref<MyProjectile> alive = projectile;
    for (int i = 0; i < 5 * 60; ++i)
        _world->Frame();
    ASSERT_TRUE(alive) << "NPC projectiles have no lifetime of their own; their template may give one";
    // 50 units a second for 5 seconds make 250. The tolerance of 2 allows for a little over two
    // frames of about 0.83 units each.
    EXPECT_NEAR(alive->GetTransform().Position().y, 250, 2);
}

// Runs on the full game fixture, because the rifle asset is loaded from the game's content and not
// written by the test.
class NpcRifleContentTest : public GameFixture {};

TEST_F(NpcRifleContentTest, TheRifleFiresBulletsOfItsDamageThatExpireWhenTheyHitNothing) {
    const auto* rifle = Engine::Assets::Load<MyWeaponInfo>("combat/NpcRifle.asset.json");
    ASSERT_NE(rifle, nullptr);
    // Each link from weapon to projectile data to template is asserted before the next one is
    // followed, so a gap in the content ends the test instead of dereferencing null.
    ASSERT_NE(rifle->ProjectileInfo(), nullptr);
    EXPECT_GT(rifle->ProjectileInfo()->Damage(), 0);
    EXPECT_GT(rifle->AttackShotsCount(), 0);
    ASSERT_NE(rifle->ProjectileInfo()->ProjectileTemplate(), nullptr);

    Engine::GameObject* object = World().Instantiate(*rifle->ProjectileInfo()->ProjectileTemplate());
    ASSERT_NE(object, nullptr);
    World().DontDestroyOnLoad(object);  // out of reach of the start-up's scene changes
    MyProjectile* bullet = object->GetBehaviour<MyProjectile>();
    ASSERT_NE(bullet, nullptr);
    ASSERT_TRUE(object->GetBehaviour<Engine::Physics::Rigidbody>()->Continuous());
    // Starts 500 units up and flies higher still, away from anything it could hit, so its end has
    // to come from a lifetime.
    bullet->SetTransform({0, 500, 0}, Engine::Math::LookRotation({0, 1, 0}));
    bullet->Init(rifle->ProjectileInfo(), rifle->ProjectileImpulse());
    Engine::Ref<MyProjectile> alive = bullet;
    const double fired = Engine::Time::GameTime();
    // The limit of 30 seconds of game time ends the loop for a bullet that never expires, which
    // then fails the check below instead of hanging the run.
    while (alive && Engine::Time::GameTime() - fired < 30)
        World().Frame();
    EXPECT_FALSE(alive) << "a bullet that hits nothing does not fly for ever";
    EXPECT_GT(Engine::Time::GameTime() - fired, 1.0) << "but it lives long enough to cross the arena";
}
