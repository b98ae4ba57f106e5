// The combat NPC families on a navigation mesh: targets at any distance, melee cool-downs, the cooling
// stance, static movement, the wand's stop and reset, and the order of a death.
#include "npc/combat/CombatBehaviour.h"
#include "CombatFixture.h"
#include "engine/core/Assets.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/navigation/behaviours/NavMeshAgent.h"
#include "engine/physics/behaviours/Collider.h"
#include "npc/combat/Attack.h"
#include "npc/combat/CombatNpcInfo.h"
#include "npc/combat/FighterBehaviour.h"

#include <algorithm>
#include <vector>

// Each test builds a small arena from JSON, steps the world by a counted number of frames, and
// reads the outcome from the state controller, the recorded view calls and the dummy enemy's
// health. Most tests loop over both families in one world, so Arena unloads the last scene before
// it loads the next. A frame counts as a sixtieth of a second in the time sums. The registration
// on this line lets the fixture's JSON name the recording view as a behaviour type.
ENGINE_REGISTER(GameTest::RecordingView) {}

using namespace GameTest;
using namespace MyNpc;

namespace {
// The type string goes into the scene JSON, while the flag picks which set of state classes a test
// expects, since the two families do not share their state types.
struct Family {
    const char* type;
    bool fighter;
};
const Family Families[] = {{"MyNpc::CombatBehaviour", false}, {"FighterBehaviour", true}};
}  // namespace

class CombatBehaviourTest : public CombatFixture {
protected:
    // In casts the current state dynamically, so a null state or a state of the other family reads
    // as false.
    bool Chasing(bool fighter) const { return fighter ? In<ChasingFBS>("Npc") : In<ChasingCBS>("Npc"); }
    float Distance(const std::string& a, const std::string& b) const {
        return glm::distance(Find(a)->GetTransform().Position(), Find(b)->GetTransform().Position());
    }
};

TEST_F(CombatBehaviourTest, AnIdleNpcChasesTheNearestEnemyWhereverItIs) {
    for (const Family& f : Families) {
        SCOPED_TRACE(f.type);
        Arena(Npc({.family = f.type}) + "," + Dummy("Far", "[0, 0, 25]") + "," +
              Dummy("Farther", "[0, 0, -28]"));
        // The first frame must only show idle and the second must pick the target, so they are run
        // and checked one by one.
        _world->Frame();
        EXPECT_EQ(ViewOf("Npc")->Last(), "idle");
        _world->Frame();
        EXPECT_TRUE(Chasing(f.fighter)) << "25 m away is no obstacle";
        EXPECT_EQ(ViewOf("Npc")->Last(), "move");
        const float before = Distance("Npc", "Far");
        // At a speed of 5 a second of chase covers up to 5 m, and the bound of 3 leaves room for
        // speeding up. The two dummies stand on opposite sides, so a chase after the wrong one
        // would make this distance grow.
        _world->RunFrames(60);
        EXPECT_LT(Distance("Npc", "Far"), before - 3) << "heads for the nearer one";
    }
}

TEST_F(CombatBehaviourTest, AMeleeNpcStrikesOncePerCooldownAndStandsStillBetween) {
    for (const Family& f : Families) {
        SCOPED_TRACE(f.type);
        Arena(Npc({.family = f.type}) + "," + Dummy("Enemy", "[1, 0, 0]"));
        HealthController* enemy = Get<HealthController>("Enemy");
        std::vector<double> hits;
        enemy->HealthChangedEvent.Subscribe([&](float, float) { hits.push_back(Engine::Time::GameTime()); });
        _world->RunFrames(3);
        // Strikes from the three warm-up frames are dropped, and the health is read after that, so
        // that the damage and the number of hits cover the same window.
        hits.clear();
        const float hpBefore = enemy->Hp;
        const Engine::Vector3 at = Find("Npc")->GetTransform().Position();
        _world->RunFrames(180);
        // 180 frames are 3 s, which holds six strikes at 0.5 s each. Five also pass, because a
        // strike waits for the next frame after its cooldown and that delay can push the last one
        // out of the window.
        ASSERT_GE(hits.size(), 5u);
        ASSERT_LE(hits.size(), 6u) << "attack speed 2: at most one strike per half second";
        for (size_t i = 1; i < hits.size(); ++i)
            EXPECT_NEAR(hits[i] - hits[i - 1], 0.5, 1.5 / 60) << "strike " << i;
        // The brawler's info sets a damage of 10, so six hits must cost 60: no strike may count
        // twice or go unreported.
        EXPECT_NEAR(hpBefore - enemy->Hp, 10.0f * hits.size(), 1e-3f);
        EXPECT_LT(glm::distance(Find("Npc")->GetTransform().Position(), at), 0.05f) << "never moved";
        // The families part here: the fighter has a cooling state of its own, while the plain one
        // waits in idle.
        if (f.fighter) {
            EXPECT_TRUE(In<CombatIdleFBS>("Npc"));
            // Cooling, it faces its target: the enemy stands to its right.
            const Engine::Vector3 forward = Find("Npc")->GetTransform().Rotation() * Engine::Vector3(0, 0, 1);
            EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
        } else {
            EXPECT_TRUE(In<IdleCBS>("Npc")) << "cooling in reach: idle";
        }
    }
}

TEST_F(CombatBehaviourTest, AnAttackSpeedOfZeroGivesOneStrikeAndNoMore) {
    // The last three numbers are the damage, the attack speed and the distance. A speed of 2 gives
    // a cooldown of 1 / 2 s, but a speed of 0 must give one that never ends; 600 frames, or 10 s,
    // are run to show it.
    WriteInfo("once", 100, 5, 10, 0, 1.5f);
    Arena(Npc({.info = "npc/once.asset.json"}) + "," + Dummy("Enemy", "[1, 0, 0]"));
    HealthController* enemy = Get<HealthController>("Enemy");
    _world->RunFrames(600);
    EXPECT_FLOAT_EQ(enemy->MaxHp - enemy->Hp, 10);
    EXPECT_TRUE(Get<Attack>("Npc")->IsCooldown());
}

TEST_F(CombatBehaviourTest, WithAStaticMovementTheTargetIsNeverReached) {
    for (const Family& f : Families) {
        SCOPED_TRACE(f.type);
        // The enemy stands at 0.5 m, well inside the attack distance of 1.5 m, so distance alone
        // does not end the chase: the movement has to report that it arrived.
        Arena(Npc({.family = f.type, .movement = "StaticMovement"}) + "," + Dummy("Enemy", "[0.5, 0, 0]"));
        HealthController* enemy = Get<HealthController>("Enemy");
        _world->RunFrames(120);
        EXPECT_TRUE(Chasing(f.fighter));
        EXPECT_FLOAT_EQ(enemy->Hp, enemy->MaxHp);
        EXPECT_FALSE(ViewOf("Npc")->calls.Were({"attack"}));
    }
}

TEST_F(CombatBehaviourTest, InitConfiguresTheNpcOnceFromItsKind) {
    // These values all differ from the brawler's, so whichever of them a second Init let through
    // would show in the checks below.
    WriteInfo("other", 40, 1, 1, 1, 3);
    Arena(Npc({}));
    CombatBehaviour* npc = Get<CombatBehaviour>("Npc");
    EXPECT_TRUE(npc->IsInit());
    npc->Init(Engine::Assets::Load<CombatNpcInfo>("npc/other.asset.json"));
    EXPECT_FLOAT_EQ(npc->Health()->MaxHp, 100);
    EXPECT_FLOAT_EQ(npc->Attack()->AttackSpeed(), 2);
    EXPECT_FLOAT_EQ(npc->Attack()->AttackDistance(), 1.5f);
    auto* agent = Get<Engine::Navigation::NavMeshAgent>("Npc");
    EXPECT_FLOAT_EQ(agent->Speed(), 5);
    // 1.5 * 0.9 is 1.35 m. Stopping on the exact edge of the range could leave the NPC just short
    // of a strike.
    EXPECT_FLOAT_EQ(agent->StoppingDistance(), 1.5f * 0.9f) << "halts inside the attack range";
}

TEST_F(CombatBehaviourTest, TheWandsStopLeavesNoStateAndTheMeleeAttackCoolingAsIfItHadStruck) {
    for (const Family& f : Families) {
        SCOPED_TRACE(f.type);
        // At 20 m the enemy is still far off after ten frames, so the stop comes in the middle of
        // a chase.
        Arena(Npc({.family = f.type}) + "," + Dummy("Enemy", "[0, 0, 20]"));
        _world->RunFrames(10);
        ASSERT_TRUE(Chasing(f.fighter));
        CombatBehaviour* npc = Get<CombatBehaviour>("Npc");
        auto* agent = Get<Engine::Navigation::NavMeshAgent>("Npc");
        npc->StopBehaviour();
        EXPECT_EQ(npc->States()->State(), nullptr);
        EXPECT_FALSE(agent->Enabled());
        EXPECT_EQ(ViewOf("Npc")->Last(), "idle");
        EXPECT_TRUE(npc->Attack()->IsCooldown());
        // The attack speed of 2 gives 0.5 s, and no frame has run since the stop, so the whole
        // cooldown is still left.
        EXPECT_FLOAT_EQ(npc->Attack()->CooldownLeft(), 0.5f);
        const Engine::Vector3 held = Find("Npc")->GetTransform().Position();
        _world->RunFrames(30);
        EXPECT_EQ(npc->States()->State(), nullptr) << "nothing decides while held";
        EXPECT_EQ(Find("Npc")->GetTransform().Position(), held);

        npc->ResetBehaviour();
        // Reset enters idle within the call itself; the two frames after it let the NPC find its
        // target again.
        EXPECT_TRUE(f.fighter ? In<IdleFBS>("Npc") : In<IdleCBS>("Npc"));
        _world->RunFrames(2);
        EXPECT_TRUE(Chasing(f.fighter));
        EXPECT_TRUE(agent->Enabled()) << "the chase switches the agent back on";
    }
}

TEST_F(CombatBehaviourTest, ResetOnADeadNpcLeavesItDead) {
    for (const Family& f : Families) {
        SCOPED_TRACE(f.type);
        Arena(Npc({.family = f.type}) + "," + Dummy("Enemy", "[0, 0, 20]"));
        _world->RunFrames(3);
        CombatBehaviour* npc = Get<CombatBehaviour>("Npc");
        npc->Health()->Kill();
        npc->ResetBehaviour();
        EXPECT_TRUE(f.fighter ? In<DeathFBS>("Npc") : In<DeathCBS>("Npc"));
        // Reset must not replace the death state with idle. The second look catches a change that
        // would come only with later updates, and half a second is well short of the removal.
        _world->RunFrames(30);
        EXPECT_TRUE(f.fighter ? In<DeathFBS>("Npc") : In<DeathCBS>("Npc"));
    }
}

TEST_F(CombatBehaviourTest, DeathTurnsTheColliderOffEntersDeathThenTellsAndLeavesAfterItsDelay) {
    for (const Family& f : Families) {
        SCOPED_TRACE(f.type);
        Arena(Npc({.family = f.type}) + "," + Dummy("Enemy", "[0, 0, 20]"));
        _world->RunFrames(10);
        CombatBehaviour* npc = Get<CombatBehaviour>("Npc");
        Engine::Testing::CallRecorder order;
        // The handler samples the NPC at the moment the event fires, so the list proves what was
        // already done by then: the collider, the state and the view come before the event.
        npc->DeathEvent.Subscribe([&] {
            order.Record(npc->MainCollider()->Enabled() ? "collider on" : "collider off");
            order.Record(f.fighter ? (In<DeathFBS>("Npc") ? "dead state" : "other state")
                                   : (In<DeathCBS>("Npc") ? "dead state" : "other state"));
            order.Record("view " + ViewOf("Npc")->Last());
            order.Record("death event");
        });
        CombatBehaviour::AnyDeathEvent.Subscribe(
            [&](CombatBehaviour* who) { order.Record(who == npc ? "any death" : "someone else"); });
        npc->Health()->Kill();
        EXPECT_TRUE(order.Were({"collider off", "dead state", "view die", "death event", "any death"}));
        EXPECT_FALSE(Get<Engine::Navigation::NavMeshAgent>("Npc")->Enabled());

        // Revived and killed again, the NPC no longer listens: it died once.
        npc->Health()->Reset();
        npc->Health()->Kill();
        EXPECT_EQ(order.Calls().size(), 5u);

        Engine::Ref<Engine::GameObject> body = Find("Npc");
        // The delay is 5 s, or 300 frames. This stops at 294, and the ten frames below go on to
        // 304. The Ref turns false once the object is gone.
        _world->RunFrames(5 * 60 - 6);
        EXPECT_TRUE(body) << "still lying there";
        _world->RunFrames(10);
        EXPECT_FALSE(body) << "removed after the death delay";
        // The event is static and outlives the arena, while its handler refers to locals of this
        // pass, so it has to be cleared before they go out of scope.
        CombatBehaviour::AnyDeathEvent.Clear();
    }
}

TEST_F(CombatBehaviourTest, OnlyTheFighterStepsBackOntoTheMeshWhenTheWandLetsGo) {
    for (const Family& f : Families) {
        SCOPED_TRACE(f.type);
        Arena(Npc({.family = f.type}) + "," + Dummy("Enemy", "[0, 0, 20]"));
        _world->RunFrames(3);
        CombatBehaviour* npc = Get<CombatBehaviour>("Npc");
        npc->StopBehaviour();
        Find("Npc")->GetTransform().SetPosition({34, 0, 5});  // dropped beside the floor's edge at x = 30
        npc->ResetBehaviour();
        // No frame has run since the reset, so a warp has to happen inside ResetBehaviour to be
        // seen here.
        const float x = Find("Npc")->GetTransform().Position().x;
        if (f.fighter)
            EXPECT_LE(x, 30.0f) << "warped to the nearest mesh point";
        else
            EXPECT_FLOAT_EQ(x, 34.0f);
    }
}
