// The turret: it waits for an enemy inside its attack distance, turns toward it at 180 degrees a second
// while its gun fires, gives up at once when the target dies, and is removed 2 s after its own death. Then a
// brawler and a gunner against a chasing monster, to the death.
#include "CombatFixture.h"
#include "engine/core/Assets.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "npc/Nextbot.h"
#include "npc/combat/CombatBehaviour.h"
#include "npc/combat/FighterBehaviour.h"
#include "npc/combat/PassiveTurretBehaviour.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

using namespace GameTest;
using namespace MyNpc;

// Drives a turret through its seek, attack and idle states by moving, killing or removing a dummy
// enemy, and ends with a whole fight between two mobile NPCs and a monster. SetUp writes the
// turret's kind and gun before a scene exists, and Place then builds the scene that names them.
// Results are read after exact numbers of frames at 60 a second, so those numbers are part of what
// is tested.
class TurretTest : public CombatFixture {
protected:
    // The base has to run first: it creates the world and writes a rifle of three shots, which is
    // then replaced under the same name, because the NPC builder always names that file for a
    // shooter.
    void SetUp() override {
        CombatFixture::SetUp();
        WriteInfo("turret", 50, 0, 0, 1, 10);
        WriteGun("rifle", 10, 0.2f, 0.5f);  // a two-second burst
    }
    // An empty movement leaves out both the movement behaviour and the navigation agent, so the
    // turret can only turn.
    void Place(const std::string& enemyAt) {
        Arena(Npc({.family = "MyNpc::PassiveTurretBehaviour",
                   .attack = "MyNpc::ShooterAttack",
                   .movement = "",
                   .info = "npc/turret.asset.json"}) +
              "," + Dummy("Enemy", enemyAt));
    }
    // In degrees about the y axis: 0 looks along +z and 90 along +x.
    float Yaw() const { return Find("Npc")->GetTransform().EulerAngles().y; }
};

TEST_F(TurretTest, ItAttacksOnlyInsideItsDistanceAndTurnsAtItsPace) {
    Place("[0, 0, 14]");
    _world->RunFrames(30);
    EXPECT_TRUE(In<SeekPTBS>("Npc")) << "14 m is beyond its 10 m";
    EXPECT_FLOAT_EQ(Get<HealthController>("Npc")->MaxHp, 50) << "health from its kind";

    // This is 8 m away, inside the range, and at a right angle to where the turret faces, so there
    // is a known 90 degrees to turn.
    Find("Enemy")->GetTransform().SetPosition({8, 0, 0});
    _world->Frame();
    ASSERT_TRUE(In<AttackPTBS>("Npc"));
    EXPECT_EQ(ViewOf("Npc")->Last(), "attack");
    _world->RunFrames(15);  // 0.25 s: 45 of the 90 degrees
    // A frame turns it by 180 / 60 = 3 degrees, so the tolerance is little more than one frame's
    // step.
    EXPECT_NEAR(Yaw(), 45, 3.5f);
    // Twenty frames could turn it by 60 degrees with only about 45 left, so the turn must stop at
    // the target instead of swinging past it.
    _world->RunFrames(20);
    EXPECT_NEAR(Yaw(), 90, 1e-3f) << "the last step lands exactly on the target";

    // It does not check the range again while it attacks.
    Find("Enemy")->GetTransform().SetPosition({0, 0, -20});
    // Directly behind, the target is at a yaw of 180, and ten frames can turn at most 30 degrees
    // toward it.
    _world->RunFrames(10);
    EXPECT_TRUE(In<AttackPTBS>("Npc"));
    EXPECT_GT(Yaw(), 90.5f) << "and keeps turning toward it";
}

TEST_F(TurretTest, ATargetThatDiesTurnsInvulnerableOrIsRemovedEndsTheAttackAtOnce) {
    for (const char* end : {"dies", "invulnerable", "removed"}) {
        SCOPED_TRACE(end);
        Place("[0, 0, 6]");
        _world->RunFrames(3);
        ASSERT_TRUE(In<AttackPTBS>("Npc"));
        if (std::string(end) == "dies")
            Get<HealthController>("Enemy")->Kill();
        else if (std::string(end) == "invulnerable")
            Get<MyCombat::CombatTarget>("Enemy")->SetInvulnerable(true);
        else
            Engine::Destroy(Find("Enemy"));  // gone at the end of this frame
        // A destroyed object still exists during the frame at whose end it goes, so the turret can
        // notice its absence only one frame later.
        _world->RunFrames(std::string(end) == "removed" ? 2 : 1);
        EXPECT_TRUE(In<SeekPTBS>("Npc")) << "mid-burst";
        // Three seconds outlast the two-second burst and its half-second delay, so a state left
        // over from the attack would have shown by then.
        _world->RunFrames(180);
        EXPECT_TRUE(In<SeekPTBS>("Npc")) << "nobody left to attack";
    }
}

TEST_F(TurretTest, ADeadTurretFallsSilentAndIsRemovedTwoSecondsLater) {
    // At 30 m the enemy is out of range, which keeps an attack out of the recorded calls.
    Place("[0, 0, 30]");
    _world->RunFrames(3);
    Get<HealthController>("Npc")->Kill();
    EXPECT_TRUE(In<IdlePTBS>("Npc"));
    // The first idle comes from the start, then the death is shown, and the last idle comes from
    // the state the dead turret is put in.
    EXPECT_TRUE(ViewOf("Npc")->calls.Were({"idle", "die", "idle"}));
    Engine::Ref<Engine::GameObject> turret = Find("Npc");
    // Now the enemy is in range, so only the death can keep the turret from attacking.
    Find("Enemy")->GetTransform().SetPosition({0, 0, 3});
    // 114 frames are 1.9 s, and the ten below make 124, just past the 120 of the two-second delay.
    _world->RunFrames(114);
    EXPECT_TRUE(turret);
    EXPECT_TRUE(In<IdlePTBS>("Npc")) << "never attacks again";
    _world->RunFrames(10);
    EXPECT_FALSE(turret);
}

class CombatFightTest : public CombatFixture {};

TEST_F(CombatFightTest, ABrawlerAndAGunnerFightAChasingMonsterToTheDeath) {
    // The info's damage of 0 leaves the gunner's harm to its bullets, at 7 each, so its hits can
    // be told from the brawler's 10.
    WriteInfo("gunner", 120, 4, 0, 1, 12);
    WriteGun("rifle", 3, 0.15f, 0.6f);
    _assets.Write("npc/monster.asset.json", R"({"type": "NextbotInfo", "_maxHp": 100})");
    const std::string monster = R"({"name": "Monster", "position": [0, 0, 18], "behaviours": [
        {"type": "StateController"}, {"type": "Nextbot"},
        {"type": "NextbotAttack", "_attackDamage": 0.1, "_attackDistance": 1.5},
        {"type": "NextbotMovement"}, {"type": "HealthController"}, {"type": "DamageHandler"},
        {"type": "Engine::Physics::CapsuleCollider", "radius": 0.5, "height": 2, "center": [0, 1, 0]},
        {"type": "MyCombat::CombatTarget", "_isAlly": false, "_aimTarget": "chest"},
        {"type": "Engine::Navigation::NavMeshAgent", "speed": 2, "radius": 0.4}],
      "children": [{"id": "chest", "name": "Chest", "position": [0, 1.2, 0]}]})";
    Arena(Npc({.name = "Brawler", .family = "FighterBehaviour", .ally = true}) + "," +
          Npc({.name = "Gunner",
               .attack = "MyNpc::ShooterAttack",
               .info = "npc/gunner.asset.json",
               .position = "[4, 0, -2]",
               .ally = true}) +
          "," + monster);
    HealthController* monsterHealth = Get<HealthController>("Monster");
    // Blows of 10 are the brawler's, of 7 the gunner's bullets.
    std::set<int> blows;
    // Starts at the monster's full health so that the first difference is right: a fall from 100
    // to 93 is recorded as 7.
    float last = 100;
    monsterHealth->HealthChangedEvent.Subscribe([&](float hp, float) {
        blows.insert(static_cast<int>(std::lround(last - hp)));
        last = hp;
    });
    // The limit is 30 s of frames. It is an assert because the checks that follow only make sense
    // with the monster dead.
    ASSERT_TRUE(_world->RunUntil([&] { return monsterHealth->IsDeath; }, 30 * 60))
        << "the monster never died";
    EXPECT_TRUE(blows.count(10)) << "the brawler's fists";
    EXPECT_TRUE(blows.count(7)) << "the gunner's bullets";
    EXPECT_FALSE(Get<HealthController>("Brawler")->IsDeath);
    EXPECT_FALSE(Get<HealthController>("Gunner")->IsDeath);
    const auto& brawler = ViewOf("Brawler")->calls.Calls();
    EXPECT_GT(std::count(brawler.begin(), brawler.end(), "attack"), 0) << "the brawler struck";
    EXPECT_GT(
        std::count(ViewOf("Gunner")->calls.Calls().begin(), ViewOf("Gunner")->calls.Calls().end(), "attack"),
        0)
        << "the gunner fired";

    // With the monster dead, both go idle where they stand.
    _world->RunFrames(3);
    EXPECT_TRUE(In<IdleFBS>("Brawler"));
    EXPECT_TRUE(In<IdleCBS>("Gunner") || In<AttackCBS>("Gunner")) << "a burst under way ends on its own";
    // A burst takes 3 * 0.15 s and its delay 0.6 s, about 1.05 s together, so 1.5 s is enough for
    // it to end.
    _world->RunFrames(90);
    EXPECT_TRUE(In<IdleCBS>("Gunner"));
}
