// A headless battle of a minute that plays itself: fifty monsters chase and hit the player's side, which
// fires back; the spawner keeps their number, the killed go back to their pool, and the objects stay bounded.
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
    int unreplaced = 0;
    float alliesHit = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        const int deathsBefore = deaths;
        World().Frame();
        // Every monster that died before this frame has been replaced: only this frame's deaths may be
        // missing.
        if (frame > 2 && MyCombat::CombatTargetsHolder::GetCount(false) + (deaths - deathsBefore) < 50)
            ++unreplaced;
        // Bodies still falling are on their way back to the pool; the rest are the living and the stored.
        size_t falling = 0;
        const auto all = monsters();
        for (Nextbot* n : all)
            falling += n->GetGameObject().ActiveSelf() && n->Health()->IsDeath ? 1 : 0;
        mostObjects = std::max(mostObjects, all.size() - falling);
    }
    for (size_t i = 0; i < arena->RootCount(); ++i)
        if (auto* ally = arena->Root(i)->GetBehaviour<HealthController>();
            ally && arena->Root(i)->GetBehaviour<PatrolStandIn>())
            alliesHit += ally->MaxHp - ally->Hp + (ally->IsDeath ? 1 : 0);
    Engine::Log::Info(
        "Battle run: {} deaths, every one replaced; at most {} monster objects; allies hit for {}", deaths,
        mostObjects, alliesHit);
    EXPECT_GE(deaths, 20) << "the player's side shoots monsters down";
    EXPECT_EQ(unreplaced, 0) << "every death is replaced by the next frame";
    EXPECT_LE(mostObjects, 50u + 16u)
        << "the living fifty plus at most a pool's worth of falling or stored bodies";
    EXPECT_GT(alliesHit, 0) << "the monsters reached and hit the player's side";
}
