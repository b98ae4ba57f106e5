// The armed allies on the real battle map: they patrol, shoot the monsters down with their rifles, fall to
// the monsters, stay topped up by their spawner, and a fallen one's brain and combat target are off.
#include "GameFixture.h"
#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "combat/Weapon.h"
#include "engine/aikit/AiCharacter.h"
#include "engine/aikit/AiController.h"
#include "engine/aikit/KitHealth.h"
#include "engine/aikit/PatrolArea.h"
#include "engine/animation/AnimationAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Scene.h"
#include "engine/navigation/behaviours/NavMeshAgent.h"
#include "engine/physics/behaviours/Collider.h"
#include "frame/GameModeManager.h"
#include "frame/events/EventInfo.h"
#include "npc/Spawners.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"

#include <algorithm>

using namespace GameTest;

// Plays the real arena with computer-run allies and checks them from outside, through events,
// states, counts and positions. Enter goes through the menu's panel into the level in one of two
// modes and returns once the spawners have had a few frames to work. SetCount then changes a
// spawner's target during play, and Allies looks up the brains afresh, since allies die and are
// replaced as frames run. Pointers from an earlier lookup hold only while that body is in the
// scene.
class AlliesTest : public GameFixture {
protected:
    void Enter(bool agents = false) {
        // The mode and level are chosen only after the panel exists, that is, once the menu is up.
        RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
        if (agents)
            GameModeManager::Instance->SetAgentsGameMode();
        else
            GameModeManager::Instance->SetHumanGameMode();
        GameModeManager::Instance->SetLevelName("Arena");
        RunUntil([&] { return World().ActiveScene()->Name() == "Arena"; });
        arena = World().ActiveScene();
        // The player is made sturdy: this is about the spawned allies.
        arena->Find("Player")->GetBehaviour<HealthController>()->Init(1e9f);
        // Tests count the spawned allies as soon as Enter returns, so the spawners get their
        // frames here.
        World().RunFrames(3);
    }
    // Searches root objects only. A fallen ally is still listed until its body is removed, so this
    // can exceed the number alive.
    std::vector<Engine::AiKit::AiController*> Allies() const {
        std::vector<Engine::AiKit::AiController*> out;
        for (size_t i = 0; i < arena->RootCount(); ++i)
            if (auto* brain = arena->Root(i)->GetBehaviour<Engine::AiKit::AiController>())
                out.push_back(brain);
        return out;
    }
    void SetCount(const char* spawnerName, int count) {
        // The spawner has to be the first behaviour on its object, because it is taken by position
        // and not by type.
        Engine::Behaviour* spawner = arena->Find(spawnerName)->BehaviourAt(0);
        Engine::LoadContext ctx;
        // Writes the field by its serialized name, through the same reflection that loads scenes.
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(spawner->GetType().FindField("_targetCount")->load(spawner, count, ctx));
    }

    Engine::Scene* arena = nullptr;
};

TEST_F(AlliesTest, AlliesShootMonstersDownAndMonstersBringAlliesDown) {
    Enter();
    int monsterDeaths = 0;
    MyEventSystem::EventManager::GlobalSendEvent.Subscribe(
        [&](const MyEventSystem::EventInfo* e, const std::any&) {
            // The event may come without any info, so the pointer is tested before its id is read.
            if (e && e->Id() == "NextbotDeath") ++monsterDeaths;
        });
    int shots = 0;
    // References, not raw pointers: once an ally is destroyed its entry becomes null, so a
    // newcomer at the same address is not mistaken for it and left unwatched.
    std::vector<Engine::Ref<Engine::AiKit::AiController>> watched;
    int fallen = 0;
    bool engaged = false;
    // 3600 frames, a minute of battle at 60 frames a second.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        World().Frame();
        for (Engine::AiKit::AiController* brain : Allies()) {
            // Replacements appear during the battle, so every frame looks for new brains. Without
            // this check an ally would be subscribed again each frame and one shot would count
            // many times.
            if (std::none_of(watched.begin(), watched.end(),
                             [&](const auto& w) { return w.Get() == brain; })) {
                watched.emplace_back(brain);
                brain->GetGameObject().GetBehaviourInChildren<MyWeapon::Weapon>()->ShotFireEvent.Subscribe(
                    [&] { ++shots; });
                brain->GetBehaviour<Engine::AiKit::KitHealth>()->DiedEvent.Subscribe([&] { ++fallen; });
            }
            // Latched, because an ally may leave the state again long before the loop ends.
            engaged = engaged || brain->State() == Engine::AiKit::AiState::Engage;
        }
    }
    Engine::Log::Info("Allies: {} shots, {} monsters down, {} allies fell", shots, monsterDeaths, fallen);
    EXPECT_TRUE(engaged);
    // The battle is not scripted, so the totals are checked against low bounds instead of exact
    // numbers.
    EXPECT_GT(shots, 20) << "the allies fire their rifles";
    // The player never fires here: every monster down was shot by an ally.
    EXPECT_GE(monsterDeaths, 3) << "their bullets bring monsters down";
    EXPECT_GE(fallen, 1) << "the monsters bring allies down";
}

TEST_F(AlliesTest, TheSpawnerKeepsItsCountAndAFallenAllysBrainAndTargetAreOff) {
    Enter(true);  // agents against toilets
    ASSERT_TRUE(arena->Find("AgentSpawner")->ActiveSelf());
    // With toilets about, another ally could fall and upset the exact counts below.
    SetCount("ToiletsSpawner", 0);
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetCount(true), 3) << "two allies beside the player's own";
    std::vector<Engine::AiKit::AiController*> allies = Allies();
    ASSERT_EQ(allies.size(), 2u);
    Engine::AiKit::AiController* victim = allies[0];
    auto* target = victim->GetBehaviour<MyCombat::CombatTarget>();
    auto* kit = victim->GetBehaviour<Engine::AiKit::KitHealth>();
    auto* body = victim->GetBehaviour<Engine::AiKit::AiCharacter>();
    // Tells later whether the body still exists, which the raw pointers above cannot.
    Engine::Ref<Engine::GameObject> victimObject = &victim->GetGameObject();

    victim->GetBehaviour<HealthController>()->Kill();
    // No frame has run since the kill, so everything down to the collider must happen inside the
    // call: the game's health passes the death to the kit, the brain and the body, and navigation
    // and collision go off.
    EXPECT_TRUE(target->IsDead()) << "its combat target is dead";
    EXPECT_TRUE(kit->IsDead()) << "the game's death reached the kit";
    EXPECT_EQ(kit->Health(), 0);
    EXPECT_EQ(victim->State(), Engine::AiKit::AiState::Dead);
    EXPECT_TRUE(body->IsDead());
    EXPECT_FALSE(victim->GetBehaviour<Engine::Navigation::NavMeshAgent>()->Enabled());
    EXPECT_FALSE(victim->GetBehaviour<Engine::Physics::Collider>()->Enabled());
    World().Frame();
    // The player, the surviving ally and the replacement; the dead target no longer counts.
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetCount(true), 3) << "replaced in the next frame";
    // The survivor, the replacement and the fallen body, whose brain is off but still attached.
    EXPECT_EQ(Allies().size(), 3u) << "the body is still there, falling";
    const Engine::Vector3 at = victim->GetTransform().Position();
    World().RunFrames(60);
    EXPECT_LT(glm::distance(victim->GetTransform().Position(), at), 0.01f) << "a fallen ally never moves";
    // About five seconds after the kill in all. From here the victim pointer is stale, so only the
    // reference and fresh lookups are used.
    World().RunFrames(4 * 60);
    EXPECT_FALSE(victimObject) << "the body leaves the scene";
    EXPECT_EQ(Allies().size(), 2u);
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetCount(true), 3);
}

TEST_F(AlliesTest, EachSpawnedAllyPatrolsTheSpawnersAreaAndStopsWhenItsColliderIsAskedTo) {
    Enter();
    SetCount("NextbotSpawner", 0);
    // No monsters: nothing to fight, so every ally walks its round.
    for (size_t i = 0; i < arena->RootCount(); ++i)
        if (auto* t = arena->Root(i)->GetBehaviour<MyCombat::CombatTarget>(); t && !t->IsAlly())
            arena->Root(i)->SetActive(false);
    for (Engine::AiKit::AiController* brain : Allies()) {
        ASSERT_NE(brain->GetPatrolArea(), nullptr) << "the spawner handed its area over";
        EXPECT_EQ(&brain->GetPatrolArea()->GetGameObject(), arena->Find("PatrolPath"));
        EXPECT_EQ(brain->GetBehaviour<MyCombat::CombatTarget>()->IsAlly(), true);
    }
    World().RunFrames(60);
    Engine::AiKit::AiController* ally = Allies()[0];
    EXPECT_EQ(ally->State(), Engine::AiKit::AiState::Patrol);
    auto* collider = ally->GetBehaviour<Engine::Physics::Collider>();
    // Reaches the brain from the collider's object, the way code that holds only a collider would.
    Engine::AiKit::AiController* found =
        collider->GetGameObject().GetBehaviour<Engine::AiKit::AiController>();
    ASSERT_EQ(found, ally);
    found->StopStateMachine();
    // Lets the ally come to rest before its position is noted.
    World().RunFrames(30);
    const Engine::Vector3 at = ally->GetTransform().Position();
    World().RunFrames(120);
    EXPECT_LT(glm::distance(ally->GetTransform().Position(), at), 0.02f) << "stopped where it stood";
    found->StartStateMachine();
    World().RunFrames(120);
    // Two seconds of walking have to carry it over a metre, far beyond the 0.02 allowed while
    // stopped.
    EXPECT_GT(glm::distance(ally->GetTransform().Position(), at), 1.0f) << "on its round again";
}

TEST_F(AlliesTest, TheCharactersControllersAreWhole) {
    for (const char* path :
         {"npc/characters/Soldier.controller.json", "npc/characters/Agent.controller.json"}) {
        std::string error;
        const auto controller = Engine::Animation::LoadController(path, &error);
        // Ends the test at the first controller that fails to load, since the checks below
        // dereference it.
        ASSERT_TRUE(controller) << path << ": " << error;
        EXPECT_EQ(controller->Problems(), std::vector<std::string>{}) << path;
        for (const char* parameter : {"Speed", "Aim", "Shoot", "Hit", "Death"})
            EXPECT_GE(controller->FindParameter(parameter), 0) << path << " lacks " << parameter;
    }
}
