// Chasing monsters and their spawner on a small navigation mesh: chase, hit every other frame, die, be
// replaced at once, tilt over and return to the pool 2.5 s later, come back with their kind's health.
#include "npc/Nextbot.h"
#include "GameFixture.h"
#include "combat/CombatTarget.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/navigation/behaviours/NavMeshAgent.h"
#include "engine/navigation/behaviours/NavigationWorld.h"
#include "engine/tween/Tween.h"
#include "frame/pools/Pools.h"
#include "npc/Spawners.h"

using namespace GameTest;
using MyCombat::CombatTargetsHolder;

// Follows pooled monsters from spawning through the chase and death to their reuse. SetUp writes
// the monster's kind, its death event and its template first, because the scene built by Arena
// names them by path. There the spawner takes monsters from the pool up to its target count and
// sends them after the one ally. The tests count living enemies through CombatTargetsHolder, which
// drops a monster at its death, whereas Monsters also lists a fallen one until its body is back in
// the pool.
class NextbotTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Tween::Install(*_world);
        Engine::Navigation::NavigationWorld::Install(*_world, {.cacheFolder = _data.Path() / "nav"});
        // 250 differs from the 100 a freshly made monster ends with, so the tests can tell which
        // of the two health values was applied.
        _assets.Write("npc/tough.asset.json", R"({"type": "NextbotInfo", "_maxHp": 250})");
        _assets.Write("events/death.asset.json",
                      R"({"type": "MyEventSystem::EventInfo", "_id": "NextbotDeath"})");
        _assets.Write("npc/nextbot.template.json", R"({"root": {"name": "Nextbot", "behaviours": [
            {"type": "PoolEntry"}, {"type": "StateController"},
            {"type": "Nextbot", "_spriteRenderer": "image", "_deathEvent": "events/death.asset.json",
             "nextbotExpUI": "label"},
            {"type": "NextbotAttack", "_attackDamage": 5, "_attackDistance": 1.5},
            {"type": "NextbotMovement"}, {"type": "HealthController"}, {"type": "DamageHandler"},
            {"type": "MyCombat::CombatTarget", "_isAlly": false},
            {"type": "Engine::Navigation::NavMeshAgent", "speed": 6, "radius": 0.4}],
          "children": [{"id": "image", "name": "Image",
            "behaviours": [{"type": "Engine::Render::SpriteRenderer", "size": [2, 2]}]},
            {"id": "label", "name": "ExpLabel", "active": false, "position": [0, 2.5, 0],
             "behaviours": [{"type": "AddExpUI", "flyDistance": 2, "flyDuration": 1}]}]}})");
    }
    // The position is pasted into the scene as JSON text, so it must be a valid array of three
    // numbers. The floor reaches 20 m each way from the centre with its top at height 0, which
    // leaves both spawn points on it. The target's 100000 health outlasts the hits of every test.
    Engine::Scene* Arena(int targetCount, const std::string& targetPosition = "[0, 0, 0]") {
        return LoadScene("Arena", R"({"objects": [
          {"name": "Navigation", "behaviours": [{"type": "Engine::Navigation::NavMeshSurface"}]},
          {"name": "Floor", "position": [0, -0.1, 0],
           "behaviours": [{"type": "Engine::Navigation::NavBoxShape", "size": [40, 0.2, 40]}]},
          {"name": "Pools", "behaviours": [{"type": "PoolManager"}], "children": [
            {"name": "NextbotPool", "behaviours": [{"type": "Pool", "_poolType": "Nextbot",
              "_template": "npc/nextbot.template.json", "_capacity": 4, "_maxCapacity": 10}]}]},
          {"id": "p1", "name": "SpawnA", "position": [15, 0, 15]},
          {"id": "p2", "name": "SpawnB", "position": [-15, 0, 15]},
          {"name": "Spawner", "behaviours": [{"type": "NextbotSpawner", "_targetCount": )" +
                                      std::to_string(targetCount) + R"(,
            "_nextbotInfos": ["npc/tough.asset.json"], "_spawnPoints": ["p1", "p2"], "_speedMultiply": 0}]},
          {"name": "Target", "position": )" +
                                      targetPosition + R"(, "behaviours": [
            {"type": "HealthController", "_initSelf": true, "_startHp": 100000}, {"type": "DamageHandler"},
            {"type": "MyCombat::CombatTarget", "_isAlly": true}]}]})");
    }
    std::vector<Nextbot*> Monsters(Engine::Scene* s) {
        std::vector<Nextbot*> out;
        // Inactive monsters are the ones stored in the pool and are left out.
        for (size_t i = 0; i < s->RootCount(); ++i)
            if (auto* n = s->Root(i)->GetBehaviour<Nextbot>(); n && s->Root(i)->ActiveSelf())
                out.push_back(n);
        return out;
    }
};

TEST_F(NextbotTest, SpawnerKeepsTheCountAndMonstersChaseAndHitEveryOtherFrame) {
    Engine::Scene* s = Arena(3);
    HealthController* target = s->Find("Target")->GetBehaviour<HealthController>();
    _world->Frame();  // spawner tops up: 3 monsters from the pool
    EXPECT_EQ(CombatTargetsHolder::GetCount(false), 3);
    _world->RunFrames(2);
    auto monsters = Monsters(s);
    ASSERT_EQ(monsters.size(), 3u);
    // New pool objects start after the spawner's Init: they end with 100, whatever their kind says.
    for (Nextbot* n : monsters)
        EXPECT_FLOAT_EQ(n->Health()->MaxHp, 100);

    // All three chase the target round each other and reach it: 15-21 m at 6 m/s, well within 8 s.
    const Engine::Vector3 at = s->Find("Target")->GetTransform().Position();
    ASSERT_TRUE(_world->RunUntil(
        [&] {
            // 1.5 is also the attack distance in the template, so all three must be in reach at
            // the same moment. The straight way from a spawn point is 21.2 m, about 3.5 s at 6
            // m/s.
            for (Nextbot* n : monsters)
                if (glm::distance(n->GetTransform().Position(), at) > 1.5f) return false;
            return true;
        },
        8 * 60));
    EXPECT_LT(target->Hp, target->MaxHp);
}

TEST_F(NextbotTest, AMonsterInReachHitsOnceEveryTwoFrames) {
    Engine::Scene* s = Arena(1);
    HealthController* target = s->Find("Target")->GetBehaviour<HealthController>();
    _world->Frame();
    const float before = target->MaxHp;
    ASSERT_TRUE(_world->RunUntil([&] { return target->Hp < before; }, 8 * 60));
    const float afterFirst = target->Hp;
    _world->RunFrames(60);
    // 60 frames with a hit in every second one make 30 hits of 5, a loss of 150.
    EXPECT_FLOAT_EQ(afterFirst - target->Hp, 30 * 5) << "idle notices in one frame, chasing hits in the next";

    // A paused battle (the pause, revive and death panels) is frozen: a monster in reach does not hit.
    Engine::Time::SetTimeScale(0);
    const float paused = target->Hp;
    // Frames still run at scale 0, so the states are updated and must hold back their hits
    // themselves or through game time.
    _world->RunFrames(60);
    EXPECT_FLOAT_EQ(target->Hp, paused);
    Engine::Time::SetTimeScale(1);
    // Four frames span the two-frame rhythm twice, wherever in it the pause began.
    _world->RunFrames(4);
    EXPECT_LT(target->Hp, paused) << "and hits again once play resumes";
}

TEST_F(NextbotTest, ADeadMonsterIsReplacedAtOnceAndReturnsToThePoolAfterItsFall) {
    // The target lies over 33 m from both spawn points, more than 5 s of running, so no monster
    // reaches it during this test.
    Engine::Scene* s = Arena(1, "[0, 0, -15]");
    _world->RunFrames(3);
    auto monsters = Monsters(s);
    ASSERT_EQ(monsters.size(), 1u);
    Nextbot* first = monsters[0];
    Engine::Transform& image = first->GetGameObject().Find("Image")->GetTransform();

    Engine::GameObject& label = *first->GetGameObject().Find("ExpLabel");
    // 1000 is far above the monster's 100 health, so one blow kills.
    first->Health()->TakeDamage(1000);
    EXPECT_TRUE(label.ActiveSelf()) << "the experience label flies over the kill";
    EXPECT_EQ(CombatTargetsHolder::GetCount(false), 0) << "stops counting at once";
    _world->Frame();
    EXPECT_EQ(CombatTargetsHolder::GetCount(false), 1) << "replaced the next frame";
    EXPECT_TRUE(first->GetGameObject().ActiveSelf()) << "still lying there";
    EXPECT_FALSE(first->GetBehaviour<Engine::Navigation::NavMeshAgent>()->Enabled());
    // 41 frames, or 0.68 s, after the kill. Angles read back from 0 to 360, so -89 appears as 271.
    // The label started at 2.5 and rises 2 in one second, which puts it above 3 by now.
    _world->RunFrames(40);
    EXPECT_NEAR(image.EulerAngles().x, 271.0f, 1.0f) << "tilted over to -89";
    EXPECT_GT(label.GetTransform().LocalPosition().y, 3.0f) << "on its way up";
    // 71 frames are 1.18 s, past the label's one second of flight.
    _world->RunFrames(30);
    EXPECT_FALSE(label.ActiveSelf()) << "gone once it has flown";
    // 191 frames are 3.18 s, past the 2.5 s after which the body is stored.
    _world->RunFrames(120);
    EXPECT_FALSE(first->GetGameObject().ActiveSelf()) << "back in its pool after 2.5 s";

    // Killing the replacement reuses the stored one: it comes back upright with its kind's health.
    Nextbot* second = Monsters(s)[0];
    second->Health()->Kill();
    _world->Frame();
    EXPECT_TRUE(first->GetGameObject().ActiveSelf());
    // This object has started before, so nothing resets its health after the spawner's Init and
    // the kind's 250 stays.
    EXPECT_FLOAT_EQ(first->Health()->MaxHp, 250);
    EXPECT_FALSE(first->Health()->IsDeath);
    EXPECT_NEAR(image.EulerAngles().x, 0.0f, 1e-3);
}

TEST_F(NextbotTest, WithoutAnAllyTheMonstersIdleAndABadSpawnerReportsOnce) {
    Engine::Scene* s = Arena(2);
    // Switching the target off takes the only ally out of the battle, so the monsters have nobody
    // to chase.
    s->Find("Target")->SetActive(false);
    _world->RunFrames(30);
    for (Nextbot* n : Monsters(s))
        EXPECT_NE(dynamic_cast<IdleNextbotState*>(n->States()->State()), nullptr);

    Engine::Log::Capture log;
    LoadScene(
        "Broken",
        R"({"objects": [{"name": "Spawner", "behaviours": [{"type": "NextbotSpawner", "_targetCount": 9}]}]})");
    _world->RunFrames(5);
    // Five frames and a single error: the spawner does not repeat its complaint each frame.
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 1u);
}
