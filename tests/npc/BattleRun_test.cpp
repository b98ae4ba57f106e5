// A headless battle of a minute that plays itself: fifty monsters chase and hit the player's side, which
// fires back; the spawner keeps their number, the killed go back to their pool, and the objects stay bounded.
#include "GameFixture.h"
#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "engine/aikit/AiCharacter.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "frame/GameModeManager.h"
#include "frame/events/EventInfo.h"
#include "npc/Nextbot.h"
#include "npc/Spawners.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"
#include "ui/panels/RevivePanel.h"

#include <algorithm>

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
        // Swarmed, the player watches the revive advertisement each time and plays on.
        if (RevivePanel* revive = UIManager::Instance->GetPanel<RevivePanel>();
            revive && revive->GetGameObject().ActiveSelf())
            revive->OnAdShown();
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
            ally && arena->Root(i)->GetBehaviour<Engine::AiKit::AiCharacter>())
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

TEST_F(BattleRunTest, FallenAlliesStayDownSoTwoMinutesNeverOutnumberTheTarget) {
    RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
    GameModeManager::Instance->SetHumanGameMode();
    GameModeManager::Instance->SetLevelName("Arena");
    RunUntil([&] { return World().ActiveScene()->Name() == "Arena"; });
    Engine::Scene* arena = World().ActiveScene();
    auto* monsters = arena->Find("NextbotSpawner")->GetBehaviour<NextbotSpawner>();
    Engine::LoadContext ctx;
    ASSERT_TRUE(monsters->GetType().FindField("_targetCount")->load(monsters, 30, ctx));
    // The player is made sturdy: a fallen player is replaced by the spawner's count by
    // design, and this run is about the spawned allies.
    Engine::GameObject* player = arena->Find("Player");
    player->GetBehaviour<HealthController>()->Init(1e9f);
    auto* allies = arena->Find("HumanSpawner")->GetBehaviour<AllySpawner>();
    const int target = 2;  // the arena's authored count
    ASSERT_TRUE(allies->GetType().FindField("_targetCount")->load(allies, target, ctx));

    // Fallen: the character saw its death (one killed before it even started is simply initialised alive).
    // Each is remembered with the frame it was first seen down, to check that its body leaves in time.
    std::vector<std::pair<Engine::Ref<Engine::AiKit::AiCharacter>, int>> seenDown;
    int mostLiving = 0;
    size_t mostAllyObjects = 0;
    int lingering = 0;
    float removeDelay = -1;
    for (int frame = 0; frame < 2 * 60 * 60; ++frame) {
        World().Frame();
        int living = 0;
        size_t objects = 0;
        for (size_t i = 0; i < arena->RootCount(); ++i) {
            Engine::GameObject* root = arena->Root(i);
            auto* standIn = root->GetBehaviour<Engine::AiKit::AiCharacter>();
            if (root == player || !standIn) continue;
            ++objects;
            if (!root->GetBehaviour<HealthController>()->IsDeath) ++living;
            if (removeDelay < 0)
                removeDelay = standIn->GetType().FindField("removeDelay")->dump(standIn).get<float>();
            if (standIn->IsDead() && std::none_of(seenDown.begin(), seenDown.end(),
                                                  [&](const auto& r) { return r.first.Get() == standIn; }))
                seenDown.emplace_back(standIn, frame);
        }
        if (frame > 2) mostLiving = std::max(mostLiving, living);
        mostAllyObjects = std::max(mostAllyObjects, objects);
        // A fallen body still in the scene half a second past its removal delay lingers.
        for (const auto& [fallen, downFrame] : seenDown)
            if (fallen && frame - downFrame > static_cast<int>((removeDelay + 0.5f) * 60)) ++lingering;
    }
    Engine::Log::Info("Ally run: {} allies fell; at most {} living, {} objects", seenDown.size(), mostLiving,
                      mostAllyObjects);
    EXPECT_GE(seenDown.size(), 3u) << "the monsters bring allies down";
    EXPECT_EQ(mostLiving, target) << "a fallen ally is replaced, never joined by its own ghost";
    EXPECT_GT(removeDelay, 0) << "the ally template removes fallen bodies";
    EXPECT_EQ(lingering, 0) << "fallen bodies leave the scene after their removal delay";
    for (const auto& [fallen, downFrame] : seenDown) {
        const HealthController* health = fallen ? fallen->GetBehaviour<HealthController>() : nullptr;
        EXPECT_TRUE(!fallen || (fallen->IsDead() && health->IsDeath)) << "a fallen ally never gets up";
    }
}
