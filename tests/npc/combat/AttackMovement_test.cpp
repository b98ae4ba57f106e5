// The attack and movement components alone: the melee hit and its cool-down, the gunner's sight line, the
// navigation movement's turns, stops and random points, and the static movement that never arrives.
#include "CombatFixture.h"
#include "combat/Weapon.h"
#include "engine/core/Log.h"
#include "engine/navigation/behaviours/NavMeshAgent.h"
#include "npc/combat/Attack.h"
#include "npc/combat/NavigationMovement.h"
#include "npc/combat/ShooterAttack.h"
#include "npc/combat/StaticMovement.h"

using namespace GameTest;
using namespace MyNpc;

// Tests attacks and movements without the state machine that normally calls them. Each test builds
// a scene from JSON pieces, calls a component directly and runs frames only where time matters. An
// attack reports through its end event and its cool-down, a movement through the object's
// transform and the navigation agent. The timings assume 60 frames a second.
class AttackMovementTest : public CombatFixture {};

TEST_F(AttackMovementTest, TheMeleeHitLandsOnTheNearestEnemyEvenOutOfReachAndStartsTheCooldown) {
    // Friend stands nearest, at 1 m, but is on the attacker's own side, so the hit has to pass it
    // over for Near.
    Arena(Npc({.movement = "StaticMovement"}) + "," + Dummy("Near", "[0, 0, 9]") + "," +
          Dummy("Far", "[0, 0, 30]") + "," + Dummy("Friend", "[0, 0, 1]", false));
    _world->Frame();
    Attack* attack = Get<Attack>("Npc");
    int ends = 0;
    attack->AttackEndEvent.Subscribe([&] { ++ends; });
    MyCombat::CombatTarget* hit = attack->AttackNearestTarget();
    EXPECT_EQ(hit, Get<MyCombat::CombatTarget>("Near")) << "9 m is far beyond its 1.5 m reach";
    EXPECT_FLOAT_EQ(Get<HealthController>("Near")->MaxHp - Get<HealthController>("Near")->Hp, 10);
    EXPECT_FLOAT_EQ(Get<HealthController>("Friend")->Hp, Get<HealthController>("Friend")->MaxHp);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(attack->IsCooldown());
    // Half a second is 30 frames. Checking after 29 and after 31 keeps rounding on the exact frame
    // from mattering.
    _world->RunFrames(29);
    EXPECT_TRUE(attack->IsCooldown());
    _world->RunFrames(2);
    EXPECT_FALSE(attack->IsCooldown()) << "ready again after 1 / 2 s";

    // With nobody left the attack still ends and cools.
    for (const char* name : {"Near", "Far"})
        Get<HealthController>(name)->Kill();
    EXPECT_EQ(attack->AttackNearestTarget(), nullptr);
    // The end is announced even without a target, so a listener waiting for it is not left
    // hanging.
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(attack->IsCooldown());
}

TEST_F(AttackMovementTest, RangeAndVisionTests) {
    Arena(Npc({.movement = "StaticMovement"}) + "," + Dummy("At", "[0, 0, 1.5]") + "," +
          Dummy("Beyond", "[0, 0, 1.6]"));
    Attack* attack = Get<Attack>("Npc");
    EXPECT_TRUE(attack->IsTargetInAttackRange(&Find("At")->GetTransform())) << "the edge counts";
    EXPECT_FALSE(attack->IsTargetInAttackRange(&Find("Beyond")->GetTransform()));
    EXPECT_TRUE(attack->IsTargetInVisionRange(&Find("Beyond")->GetTransform())) << "no radius: unlimited";
    Get<MyCombat::CombatTarget>("At")->SetInvulnerable(true);
    EXPECT_FALSE(attack->CanAttackTarget(Get<MyCombat::CombatTarget>("At")));
    // This target stands at 1.6 m, outside the reach of 1.5 m, and is still allowed: the plain
    // attack leaves range to its caller. The gunner's version further down does check it.
    EXPECT_TRUE(attack->CanAttackTarget(Get<MyCombat::CombatTarget>("Beyond")));
}

TEST_F(AttackMovementTest, TheGunnerSeesOnlyWhatTheFirstThingOnItsSightLineIs) {
    struct Case {
        const char* name;
        // The text brings its own trailing comma, because it is joined directly in front of the
        // next object.
        const char* wall;  // extra object between, or ""
        bool canAttack;
    };
    const Case cases[] = {
        {"clear sight", "", true},
        {"a wall between", R"({"name": "Wall", "position": [0, 1.4, 4], "behaviours": [
            {"type": "Engine::Physics::BoxCollider", "size": [4, 4, 0.2]}]},)",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The enemy's only collider is the sphere around its aim point, which gives the sight line
        // something to hit at the far end.
        Arena(std::string(c.wall) + Npc({.attack = "MyNpc::ShooterAttack", .movement = "StaticMovement"}) +
              "," +
              R"({"name": "Enemy", "position": [0, 0, 8], "behaviours": [
                {"type": "HealthController", "_initSelf": true, "_startHp": 100}, {"type": "DamageHandler"},
                {"type": "MyCombat::CombatTarget", "_isAlly": true, "_aimTarget": "aim"}],
               "children": [{"id": "aim", "name": "Aim", "position": [0, 1.4, 0], "behaviours": [
                {"type": "Engine::Physics::SphereCollider", "radius": 0.4}]}]})");
        _world->RunFrames(2);
        auto* attack = Get<ShooterAttack>("Npc");
        attack->Init(0, 1, 20);
        EXPECT_EQ(attack->CanAttackTarget(Get<MyCombat::CombatTarget>("Enemy")), c.canAttack);
        // Only the last value changes, from 20 to 5, and the enemy is 8 m away. In the clear case
        // nothing but range can refuse the shot.
        attack->Init(0, 1, 5);
        EXPECT_FALSE(attack->CanAttackTarget(Get<MyCombat::CombatTarget>("Enemy"))) << "out of range";
    }
}

TEST_F(AttackMovementTest, TheGunnersAttackLastsItsBurstAndItsCooldownIsTheGunsRest) {
    Arena(Npc({.attack = "MyNpc::ShooterAttack", .movement = "StaticMovement"}) + "," +
          Dummy("Enemy", "[0, 0, 8]"));
    _world->RunFrames(2);
    auto* attack = Get<ShooterAttack>("Npc");
    int ends = 0;
    attack->AttackEndEvent.Subscribe([&] { ++ends; });
    EXPECT_FALSE(attack->IsCooldown());
    EXPECT_EQ(attack->AttackNearestTarget(), Get<MyCombat::CombatTarget>("Enemy"));
    // Already true while the burst is running, so a caller cannot start a second attack on top of
    // it.
    EXPECT_TRUE(attack->IsCooldown());
    // At 0.1 s apart the shots fall about 6 frames from each other, the third near frame 12. After
    // 6 frames the burst is still going; after 26 it has ended.
    _world->RunFrames(6);  // three shots 0.1 s apart: the burst is over after the third
    EXPECT_EQ(ends, 0);
    _world->RunFrames(20);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(attack->IsCooldown()) << "the gun rests";
    _world->RunFrames(40);
    EXPECT_FALSE(attack->IsCooldown());

    // A forced stop cuts the burst short without an end, and the gun rests.
    attack->AttackNearestTarget();
    attack->ForceStop();
    // Long enough for an uncut burst to finish, so an end that was merely delayed would show up
    // here.
    _world->RunFrames(20);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(attack->IsCooldown());
}

TEST_F(AttackMovementTest, AGunnerWithoutAGunIsToldAndNeverReady) {
    // Made before the scene, so that it also catches an error logged while loading.
    Engine::Log::Capture log;
    Arena(R"({"name": "Npc", "behaviours": [{"type": "MyNpc::ShooterAttack"}]})");
    _world->Frame();
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "has no weapon"));
    // A cool-down that never ends keeps callers from attacking without a special case for a
    // missing gun.
    EXPECT_TRUE(Get<ShooterAttack>("Npc")->IsCooldown());
}

TEST_F(AttackMovementTest, RotateToFacesTheTargetHorizontallyAtOnce) {
    struct Case {
        Engine::Vector3 target;
        float yaw;
    };
    // Yaw runs from +z towards +x, so (5, 3, 0) gives 90 and (-2, -1, -2) gives 225; height is
    // ignored. A target straight above or at the same spot has no horizontal direction and gives
    // 0.
    const Case cases[] = {
        {{0, 0, 5}, 0}, {{5, 3, 0}, 90}, {{-2, -1, -2}, 225}, {{0, 7, 0}, 0}, {{0, 0, 0}, 0}};
    Arena(Npc({}));
    auto* movement = Get<NavigationMovement>("Npc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        // Starts from a turned pose, so every case must really change the rotation, including
        // those that end at 0.
        Find("Npc")->GetTransform().SetRotation(Engine::Math::Euler({0, 33, 0}));
        movement->RotateTo(c.target);
        const Engine::Vector3 euler = Find("Npc")->GetTransform().EulerAngles();
        EXPECT_NEAR(euler.x, 0, 1e-3f);
        // The difference is normalized because 225 and -135 are the same heading.
        EXPECT_NEAR(Engine::Math::NormalizeAngle(euler.y - c.yaw), 0, 1e-2f);
    }
}

TEST_F(AttackMovementTest, StopAfterDisableLeavesTheAgentOffAndGoingAndSetTargetBringsItBack) {
    Arena(Npc({}));
    _world->Frame();
    auto* movement = Get<NavigationMovement>("Npc");
    auto* agent = Get<Engine::Navigation::NavMeshAgent>("Npc");
    movement->SetTarget({0, 0, 10});
    ASSERT_FALSE(agent->IsStopped());
    movement->Disable();
    // Stopping a disabled agent must leave it untouched, so its stopped flag stays false below.
    movement->Stop();
    EXPECT_FALSE(agent->Enabled());
    EXPECT_FALSE(agent->IsStopped());
    // One call both enables the agent again and, as the later one shows, clears an earlier stop.
    movement->SetTarget({0, 0, 10});
    EXPECT_TRUE(agent->Enabled());
    movement->Stop();
    EXPECT_TRUE(agent->IsStopped());
    movement->SetTarget({0, 0, 10});
    EXPECT_FALSE(agent->IsStopped());
    _world->RunFrames(60);
    EXPECT_GT(Find("Npc")->GetTransform().Position().z, 2);
    EXPECT_TRUE(movement->CanReachCurrentTarget());
    // The walker has passed z = 2, so less than 8 m remain, well within the tolerance of 10.
    EXPECT_TRUE(movement->IsTargetReached({0, 0, 10}, 10));
}

TEST_F(AttackMovementTest, RandomPointsLieInTheCircleOnTheMesh) {
    Arena(Npc({.position = "[3, 0, 3]"}));
    _world->Frame();
    auto* movement = Get<NavigationMovement>("Npc");
    for (int i = 0; i < 50; ++i) {
        const Engine::Vector3 p = movement->GetRandomPoint(4);
        // The circle lies around the walker at (3, 0, 3), not around the origin, and is measured
        // flat.
        EXPECT_LE(glm::distance(Engine::Vector3(p.x, 0, p.z), Engine::Vector3(3, 0, 3)), 4.0f + 1e-3f);
        EXPECT_NEAR(p.y, 0, 0.3f) << "on the floor's mesh";
    }
}

TEST_F(AttackMovementTest, AStaticMovementNeverArrivesAndStaysPut) {
    Arena(Npc({.movement = "StaticMovement", .position = "[2, 0, 1]"}));
    StaticMovement* movement = Get<StaticMovement>("Npc");
    // Callers that wait for arrival therefore wait forever, even with a tolerance of 100.
    EXPECT_FALSE(movement->IsTargetReached({2, 0, 1}, 100)) << "not even where it stands";
    movement->SetTarget({10, 0, 10});
    movement->Warp({5, 0, 5});
    movement->RotateTo({10, 0, 0});
    _world->RunFrames(10);
    // Compared exactly, since none of the three calls may write the position at all.
    EXPECT_EQ(Find("Npc")->GetTransform().Position(), Engine::Vector3(2, 0, 1));
    EXPECT_EQ(movement->GetRandomPoint(5), Engine::Vector3(2, 0, 1));
    // Claims that its target is reachable although it never moves, so callers do not drop the
    // target for want of a path.
    EXPECT_TRUE(movement->CanReachCurrentTarget());
}
