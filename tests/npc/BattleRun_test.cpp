// A headless battle of a minute: fifty monsters chase and hit the player's side while the spawner keeps their
// number; killed ones are replaced at once and go back to their pool, so the number of objects stays bounded.
#include "GameFixture.h"
#include "combat/CombatTarget.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "frame/GameModeManager.h"
#include "frame/events/EventInfo.h"
#include "npc/Nextbot.h"
#include "npc/PatrolStandIn.h"
#include "npc/Spawners.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"

using namespace GameTest;

class BattleRunTest : public GameFixture {};

TEST_F(BattleRunTest, FiftyMonstersForAMinuteKeepTheirCountAndStayBounded) {
    RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
    GameModeManager::Instance->SetHumanGameMode();
    GameModeManager::Instance->SetLevelName("Arena");
    RunUntil([&] { return World().ActiveScene()->Name() == "Arena"; });
    Engine::Scene* arena = World().ActiveScene();
    auto* spawner = arena->Find("NextbotSpawner")->GetBehaviour<NextbotSpawner>();
    Engine::LoadContext ctx;  // the count as a designer would author it
    ASSERT_TRUE(spawner->GetType().FindField("_targetCount")->load(spawner, 50, ctx));

    int deaths = 0;
    MyEventSystem::EventManager::GlobalSendEvent.Subscribe(
        [&](const MyEventSystem::EventInfo* e, const std::any&) {
            if (e && e->Id() == "NextbotDeath") ++deaths;
        });
    auto monsters = [&] {
        std::vector<Nextbot*> out;
        for (size_t i = 0; i < arena->RootCount(); ++i)
            if (auto* n = arena->Root(i)->GetBehaviour<Nextbot>()) out.push_back(n);
        return out;
    };
    size_t mostObjects = 0;
    int shortFrames = 0;
    float alliesHit = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        World().Frame();
        if (frame > 2 && MyCombat::CombatTargetsHolder::GetCount(false) != 50) ++shortFrames;
        if (frame % 30 == 0) {  // the player's side lands a killing shot twice a second
            for (Nextbot* n : monsters())
                if (n->GetGameObject().ActiveSelf() && !n->Health()->IsDeath) {
                    n->Health()->TakeDamage(1000);
                    break;
                }
        }
        mostObjects = std::max(mostObjects, monsters().size());
    }
    for (size_t i = 0; i < arena->RootCount(); ++i)
        if (auto* ally = arena->Root(i)->GetBehaviour<HealthController>();
            ally && arena->Root(i)->GetBehaviour<PatrolStandIn>())
            alliesHit += ally->MaxHp - ally->Hp + (ally->IsDeath ? 1 : 0);
    Engine::Log::Info(
        "Battle run: {} deaths, every one replaced; at most {} monster objects; allies hit for {}", deaths,
        mostObjects, alliesHit);
    EXPECT_EQ(deaths, 120);
    EXPECT_EQ(shortFrames, 0) << "a kill made after a frame is replaced within the next one";
    EXPECT_LE(mostObjects, 50u + 16u)
        << "the living fifty plus at most a pool's worth of falling or stored bodies";
    EXPECT_GT(alliesHit, 0) << "the monsters reached and hit the player's side";
}
