// The explosive round: it passes the player by, explodes at its first impact dealing its full damage once
// per damageable collider in the radius (never to the player), sets off what it reaches, lingers hidden and
// goes; a self-propelled one that hits early explodes only there; one that meets nothing is removed.
#include "player/kit/ProjectileScript.h"
#include "GameFixture.h"
#include "combat/HealthController.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Collision.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/weaponkit/world/Explosive.h"
#include "engine/weaponkit/world/ShootingTarget.h"

#include <string>
#include <vector>

using namespace GameTest;

namespace {

// Fires rounds into a small range of walls, monsters and props, and measures the outcome by health
// left, explosion objects counted and the frame on which things happen. SetUp lays out the range,
// Fire writes a round's template with the fields a test wants, creates it and initialises it with
// the shared damage data, and the world's frames do the rest. Rounds destroy themselves, so tests
// that outlast one hold it through a Ref, which turns false once the round is gone.
class ProjectileScriptTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Physics::PhysicsWorld::Install(*_world);
        // The round's explosion and that of the barrel and tank have different names, so Booms
        // counts the round's alone.
        _assets.Write("fx/boom.template.json", R"({"root": {"name": "Boom"}})");
        _assets.Write("fx/bang.template.json", R"({"root": {"name": "Bang"}})");
        _assets.Write("combat/rocket.asset.json", R"({"type": "ProjectileInfo", "_damage": 30})");
        // The wall stands 10 m down +z; the monster (a body collider, a head with its own handler and an
        // armour plate without one), the player, a barrel, a gas tank and a shooting target are within the
        // 5 m blast of an impact there; a second monster is not.
        scene = LoadScene("Range", R"({"objects": [
            {"name": "Wall", "position": [0, 0, 10], "behaviours": [
                {"type": "Engine::Physics::BoxCollider", "size": [20, 20, 0.5]}]},
            {"id": "monster", "name": "Monster", "position": [2, 0, 8], "behaviours": [
                {"type": "HealthController", "id": "hp", "_initSelf": true, "_startHp": 100},
                {"type": "DamageHandler"}, {"type": "Engine::Physics::BoxCollider", "size": [0.5, 1, 0.5]}],
             "children": [
                {"name": "Head", "position": [0, 1, 0], "behaviours": [
                    {"type": "DamageHandler", "_customHealthController": "hp"},
                    {"type": "Engine::Physics::SphereCollider", "radius": 0.2}]},
                {"name": "Armour", "position": [0, 0, -0.4], "behaviours": [
                    {"type": "Engine::Physics::BoxCollider", "size": [0.5, 0.5, 0.1]}]}]},
            {"name": "FarMonster", "position": [0, 0, -5], "behaviours": [
                {"type": "HealthController", "_initSelf": true, "_startHp": 100},
                {"type": "DamageHandler"}, {"type": "Engine::Physics::BoxCollider", "size": [0.5, 1, 0.5]}]},
            {"name": "Player", "tag": "Player", "position": [-2, 0, 8], "behaviours": [
                {"type": "HealthController", "_initSelf": true, "_startHp": 100},
                {"type": "DamageHandler"}, {"type": "Engine::Physics::BoxCollider", "size": [0.5, 1, 0.5]}]},
            {"name": "Barrel", "tag": "ExplosiveBarrel", "position": [0, 3, 8], "behaviours": [
                {"type": "Engine::Kit::ExplosiveBarrel", "_explosionRadius": 0.1, "_explosionTemplate": "fx/bang.template.json"},
                {"type": "Engine::Physics::BoxCollider", "size": [0.5, 1, 0.5]}]},
            {"name": "Tank", "tag": "GasTank", "position": [0, -3, 8], "behaviours": [
                {"type": "Engine::Kit::GasTank", "_explosionRadius": 0.1, "_explosionTimer": 10,
                 "_explosionTemplate": "fx/bang.template.json"},
                {"type": "Engine::Physics::BoxCollider", "size": [0.5, 1, 0.5]}]},
            {"name": "Target", "tag": "Target", "position": [3, 3, 8], "behaviours": [
                {"type": "Engine::Kit::ShootingTarget", "_riseDelay": 100},
                {"type": "Engine::Physics::BoxCollider", "size": [0.5, 1, 0.1]}]}]})");
        info = Engine::Assets::Load<ProjectileInfo>("combat/rocket.asset.json");
        ASSERT_NE(info, nullptr);
        _world->Frame();  // the healths initialise themselves
    }

    /// A round from a template with these extra fields, at the origin looking down +z.
    ProjectileScript* Fire(const std::string& fields, float impulse, int number) {
        // A file of its own for each set of extra fields: plain rounds use number 1, the two
        // self-propelled ones 2 and 3.
        const std::string path = "kit/rocket" + std::to_string(number) + ".template.json";
        // No gravity and a force of 0 mean that a round moves only by the impulse given to Init or
        // by its constant force. `fields` is appended after the last entry, so it is either empty
        // or begins with a comma.
        _assets.Write(path, R"({"root": {"name": "Rocket", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "useGravity": false, "continuous": true},
            {"type": "Engine::Physics::BoxCollider", "size": [0.1, 0.1, 0.3]},
            {"type": "ProjectileScript", "force": 0, "radius": 5, "destroyDelay": 0.5, "despawnTime": 3,
             "explosionTemplate": "fx/boom.template.json")" +
                                fields + "}]}}");
        const Engine::Template* rocket = Engine::Assets::LoadTemplate(path);
        EXPECT_NE(rocket, nullptr);
        // EXPECT_NE records the failure but does not stop, so the null is returned here and the
        // caller's ASSERT ends the test.
        if (!rocket) return nullptr;
        Engine::GameObject* object = _world->Instantiate(*rocket, {0, 0, 0}, Engine::Quaternion(1, 0, 0, 0));
        auto* round = object ? object->GetBehaviour<ProjectileScript>() : nullptr;
        EXPECT_NE(round, nullptr);
        if (round) round->Init(info, impulse);
        return round;
    }
    float Hp(const char* name) { return scene->Find(name)->GetBehaviour<HealthController>()->Hp; }
    // Looks through the roots of every loaded scene, so the count does not depend on which scene
    // an explosion was placed in.
    size_t Booms() {
        size_t n = 0;
        for (Engine::Scene* s : _world->Scenes())
            for (size_t i = 0; i < s->RootCount(); ++i)
                n += s->Root(i)->Name() == "Boom" ? 1 : 0;
        return n;
    }

    Engine::Scene* scene = nullptr;
    ProjectileInfo* info = nullptr;
};

TEST_F(ProjectileScriptTest, TouchingThePlayerIsIgnoredEntirely) {
    ProjectileScript* round = Fire("", 0, 1);
    ASSERT_NE(round, nullptr);
    // The touch is made by hand and passed to the callback, so the outcome does not hang on
    // steering a round into the player.
    Engine::Physics::Collision touch;
    touch.collider = scene->Find("Player")->GetBehaviour<Engine::Physics::Collider>();
    touch.gameObject = scene->Find("Player");
    touch.contacts.push_back({{0, 0, 0.2f}, {0, 0, -1}, 0});
    round->OnCollisionEnter(touch);
    EXPECT_FALSE(round->hasCollided);
    EXPECT_EQ(Booms(), 0u);
    // An impact makes the body kinematic, so a body that is not has kept flying.
    EXPECT_FALSE(round->GetGameObject().GetBehaviour<Engine::Physics::Rigidbody>()->IsKinematic());
    EXPECT_FLOAT_EQ(Hp("Player"), 100);
}

TEST_F(ProjectileScriptTest, AnImpactDamagesEachDamageableColliderInRangeOnceAtFullDamageButNeverThePlayer) {
    // When the barrel and the tank go off, in frames after the impact.
    std::vector<long long> barrelAt, tankAt;
    // The handlers store frame numbers in a list, which shows both when each went off and that it
    // did so once.
    scene->Find("Barrel")->GetBehaviour<Engine::Kit::ExplosiveBarrel>()->Exploded.Subscribe(
        [&](Engine::Vector3, float) { barrelAt.push_back(_world->Time().frameCount); });
    scene->Find("Tank")->GetBehaviour<Engine::Kit::GasTank>()->Exploded.Subscribe(
        [&](Engine::Vector3, float) { tankAt.push_back(_world->Time().frameCount); });

    Engine::Ref<ProjectileScript> round = Fire("", 40, 1);
    ASSERT_TRUE(round);
    // Stops on the very frame of the impact, since `impact` below is the zero point for all later
    // timing.
    for (int i = 0; i < 30 && !round->hasCollided; ++i)
        _world->Frame();
    ASSERT_TRUE(round->hasCollided);
    const long long impact = _world->Time().frameCount;
    EXPECT_EQ(Booms(), 1u);
    // The round stops near z = 9.6, about 2.6 m from the monster's body at (2, 0, 8). Body and
    // head each take the full 30 with no loss for distance: 100 - 60 = 40. The armour has a
    // collider but no handler of its own, and must not pass a third hit to its parent.
    EXPECT_FLOAT_EQ(Hp("Monster"), 100 - 2 * 30) << "its body and its head, not its armour";
    EXPECT_FLOAT_EQ(Hp("FarMonster"), 100);
    // The player stands as far from the impact as the monster, mirrored at x = -2, and has a
    // handler too, so only being the player spares it.
    EXPECT_FLOAT_EQ(Hp("Player"), 100);
    // The far corner of the range: from about (0, 0, 9.6) to (3, 3, 8) is roughly 4.5 m, just
    // inside the 5 m radius.
    EXPECT_TRUE(scene->Find("Target")->GetBehaviour<Engine::Kit::ShootingTarget>()->isHit);
    // Spent: still and passing through things while it waits out its delay.
    EXPECT_TRUE(round->GetGameObject().GetBehaviour<Engine::Physics::Rigidbody>()->IsKinematic());
    EXPECT_TRUE(round->GetGameObject().GetBehaviour<Engine::Physics::Collider>()->IsTrigger());

    _world->RunFrames(5);
    // Comparing whole lists checks two things at once: a single explosion, and on the same frame
    // as the impact.
    EXPECT_EQ(barrelAt, std::vector<long long>{impact}) << "the barrel goes off at once";
    ASSERT_EQ(tankAt.size(), 1u) << "the tank's timer was cut to 0.05 s";
    EXPECT_GE(tankAt[0], impact + 2) << "three frames of 1/60 s, the impact frame counted";
    EXPECT_LE(tankAt[0], impact + 3);
    // 5 + 20 makes 25 frames after the impact, short of the 30 in the 0.5 s delay; the 6 that
    // follow make 31, just past it.
    _world->RunFrames(20);
    EXPECT_TRUE(round);
    _world->RunFrames(6);
    EXPECT_FALSE(round) << "gone half a second after the impact";
    EXPECT_FLOAT_EQ(Hp("Monster"), 100 - 2 * 30) << "damage is dealt once";
}

TEST_F(ProjectileScriptTest, ASelfPropelledRoundThatHitsEarlyExplodesOnlyWhereItHit) {
    Engine::Ref<ProjectileScript> round =
        Fire(R"(, "useConstantForce": true, "constantForceSpeed": 40, "explodeAfter": 1)", 0, 2);
    ASSERT_TRUE(round);
    // Two seconds cover the impact, the half second of lingering and the moment the timer would
    // have run out, so a second explosion would show in the count.
    _world->RunFrames(120);
    EXPECT_FALSE(round);
    EXPECT_EQ(Booms(), 1u);
    // The lost health tells which explosion it was: one set off by the timer deals no damage.
    EXPECT_FLOAT_EQ(Hp("Monster"), 100 - 2 * 30);
}

TEST_F(ProjectileScriptTest, ASelfPropelledRoundThatMeetsNothingExplodesOnItsTimerWithoutDamage) {
    // Flying away from everything, down -z at 2 m/s: 2 m out after its second, beside the far monster.
    Engine::Ref<ProjectileScript> round =
        Fire(R"(, "useConstantForce": true, "constantForceSpeed": -2, "explodeAfter": 1)", 0, 3);
    ASSERT_TRUE(round);
    // One frame short of the second; the 3 frames after it carry the count to 62, past the timer.
    _world->RunFrames(59);
    EXPECT_EQ(Booms(), 0u);
    _world->RunFrames(3);
    EXPECT_EQ(Booms(), 1u);
    EXPECT_TRUE(round->GetGameObject().GetBehaviour<Engine::Physics::Rigidbody>()->IsKinematic());
    EXPECT_FLOAT_EQ(Hp("FarMonster"), 100);
    // Frame 93 in all: an explosion by frame 62 plus 30 frames of delay is over by 92. The despawn
    // time of 3 s, 180 frames, is still far off, so it is not what removes the round.
    _world->RunFrames(31);
    EXPECT_FALSE(round);
}

TEST_F(ProjectileScriptTest, ARoundThatNeverHitsAnythingIsRemovedAfterItsDespawnTime) {
    Engine::Ref<ProjectileScript> round = Fire("", 0, 1);
    ASSERT_TRUE(round);
    // 178 frames, just under the 3 s limit, and then 181, just over. Without impulse or force the
    // round hangs at the origin and touches nothing.
    _world->RunFrames(3 * 60 - 2);
    EXPECT_TRUE(round);
    _world->RunFrames(3);
    EXPECT_FALSE(round);
    // Running out of time removes the round quietly, unlike the explosion timer of the
    // self-propelled ones.
    EXPECT_EQ(Booms(), 0u);
}

}  // namespace
