// The real battle map: entered from the menu in the first mode, it fills with chasing monsters that find
// their way round the obstacles to the player's side and hit it.
#include "GameFixture.h"
#include "combat/CombatTarget.h"
#include "engine/aikit/AiCharacter.h"
#include "engine/physics/behaviours/Collider.h"
#include "frame/GameModeManager.h"
#include "npc/Nextbot.h"
#include "npc/Toilet.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"

using namespace GameTest;

// Enters the real Arena map from the menu and watches it fill, fight and clear up. Each test waits
// for GamePanel, picks the mode and then the level through GameModeManager, and runs until the
// Arena is the active scene. CombatTargetsHolder counts the player's side for true and the enemies
// for false, while single characters are found by walking the scene's root objects. Deaths are
// forced through the health controllers and their results read after further frames.
class ArenaBattleTest : public GameFixture {};

TEST_F(ArenaBattleTest, MonstersFillTheArenaAndChaseThePlayersSide) {
    // Instance is tested first, since the manager may not exist in the early frames.
    RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
    GameModeManager::Instance->SetHumanGameMode();
    GameModeManager::Instance->SetLevelName("Arena");
    RunUntil([&] { return World().ActiveScene()->Name() == "Arena"; });
    World().RunFrames(3);
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetCount(false), 8) << "the spawner keeps eight monsters alive";

    Engine::Scene* arena = World().ActiveScene();
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetCount(true), 3) << "two allies beside the player's own";
    World().RunFrames(20 * 60);
    bool someoneHit = false;
    for (size_t i = 0; i < arena->RootCount(); ++i)
        if (auto* ally = arena->Root(i)->GetBehaviour<Engine::AiKit::AiCharacter>()) {
            auto* health = ally->GetBehaviour<HealthController>();
            // One hurt or dead ally is enough. Death is asked separately from the loss of health,
            // and the result stays true once set.
            someoneHit = someoneHit || ally->IsDead() || health->Hp < health->MaxHp;
        }
    EXPECT_TRUE(someoneHit) << "in 20 s the monsters reached the player's side";

    // Kill every monster: the spawner replaces them at once while the bodies fall. The allies stand down
    // first, so no shot of theirs lands in the frame that is counted.
    std::vector<Engine::GameObject*> allies;
    for (size_t i = 0; i < arena->RootCount(); ++i)
        if (arena->Root(i)->GetBehaviour<Engine::AiKit::AiCharacter>()) allies.push_back(arena->Root(i));
    for (Engine::GameObject* a : allies)
        a->SetActive(false);
    // The monsters are gathered before the first is killed, so the killing loop does not walk the
    // roots while replacements may be joining them.
    std::vector<Nextbot*> monsters;
    for (size_t i = 0; i < arena->RootCount(); ++i)
        if (auto* n = arena->Root(i)->GetBehaviour<Nextbot>(); n && arena->Root(i)->ActiveSelf())
            monsters.push_back(n);
    // Fallen bodies that are still active are listed too, so there may be more than the eight
    // living ones.
    ASSERT_GE(monsters.size(), 8u);
    for (Nextbot* n : monsters)
        n->Health()->Kill();
    World().Frame();
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetCount(false), 8);
}

TEST_F(ArenaBattleTest, TheAgentsModeFillsTheArenaWithToiletsInstead) {
    RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
    GameModeManager::Instance->SetAgentsGameMode();
    GameModeManager::Instance->SetLevelName("Arena");
    RunUntil([&] { return World().ActiveScene()->Name() == "Arena"; });
    World().RunFrames(3);
    Engine::Scene* arena = World().ActiveScene();
    // The map holds both spawners, and the chosen mode decides which one is active.
    EXPECT_TRUE(arena->Find("ToiletsSpawner")->ActiveSelf());
    EXPECT_FALSE(arena->Find("NextbotSpawner")->ActiveSelf());
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetCount(false), 6);
    size_t toilets = 0;
    for (size_t i = 0; i < arena->RootCount(); ++i)
        if (arena->Root(i)->GetBehaviour<Toilet>()) ++toilets;
    EXPECT_EQ(toilets, 6u);
}

TEST_F(ArenaBattleTest, AKilledToiletBurstsIntoDebrisThatFliesApartAndClearsAway) {
    RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
    GameModeManager::Instance->SetAgentsGameMode();
    GameModeManager::Instance->SetLevelName("Arena");
    RunUntil([&] { return World().ActiveScene()->Name() == "Arena"; });
    World().RunFrames(3);
    Engine::Scene* arena = World().ActiveScene();
    Toilet* toilet = nullptr;
    for (size_t i = 0; i < arena->RootCount() && !toilet; ++i)
        toilet = arena->Root(i)->GetBehaviour<Toilet>();
    ASSERT_NE(toilet, nullptr);
    // The position is copied before the kill, as the fixed point from which the spread of the
    // parts is measured.
    const Engine::Vector3 at = toilet->GetTransform().Position();
    toilet->Health()->Kill();
    World().Frame();
    Engine::GameObject* debris = arena->Find("ToiletDebris");
    ASSERT_NE(debris, nullptr);
    EXPECT_NE(arena->Find("ToiletExplosion"), nullptr);
    Engine::Ref<Engine::GameObject> alive(debris);
    World().RunFrames(30);
    // Keeps the distance of the farthest part, so a single part beyond 1.5 satisfies the check.
    float spread = 0;
    for (size_t i = 0; i < debris->ChildCount(); ++i)
        spread = std::max(spread, glm::distance(debris->Child(i)->GetTransform().Position(), at));
    EXPECT_GT(spread, 1.5f) << "the parts fly apart";
    // With the 30 frames above this is 5.5 s after the burst, half a second past the removal.
    World().RunFrames(5 * 60);
    EXPECT_FALSE(alive) << "the debris removes itself after 5 s";
}
