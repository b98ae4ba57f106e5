/*
 * Takes the booted game from the menu to a quiet arena and gives tests short ways to find a body,
 * hold a key and wait for landing. EnterArena has to come first, because it stores the scene that
 * Body searches; Movement and View look up through Body, and Settle through Movement.
 */
#include "MonsterArena.h"

#include "engine/aikit/AiController.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/settings/Settings.h"
#include "npc/Nextbot.h"
#include "npc/Toilet.h"
#include "player/monsters/MonsterFollowCamera.h"
#include "player/monsters/MonsterMovement.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"

namespace GameTest {

void MonsterArena::EnterArena(GameMode mode) {
    // The mode setters also set up the battle panel, so the panel has to exist before one is
    // called.
    RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
    GameModeManager* modes = GameModeManager::Instance.Get();
    ASSERT_NE(modes, nullptr);
    switch (mode) {
        case GameMode::HUMAN:
            modes->SetHumanGameMode();
            break;
        case GameMode::NEXTBOT:
            modes->SetNextbotGameMode();
            break;
        case GameMode::AGENTS:
            modes->SetAgentsGameMode();
            break;
        case GameMode::TOILETS:
            modes->SetToiletsGameMode();
            break;
    }
    modes->SetLevelName("Arena");
    // The scene changes some frames after the level name is set, so _arena is taken only once the
    // new scene is active.
    RunUntil([&] { return World().ActiveScene()->Name() == "Arena"; });
    _arena = World().ActiveScene();
    ASSERT_EQ(_arena->Name(), "Arena");
    for (const char* spawner : {"NextbotSpawner", "ToiletsSpawner", "HumanSpawner", "AgentSpawner"})
        _arena->Find(spawner)->SetActive(false);
    // Spawners are already off, so no new fighter replaces those switched off here. Only
    // components on the root objects themselves are checked.
    for (size_t i = 0; i < _arena->RootCount(); ++i) {
        Engine::GameObject* root = _arena->Root(i);
        if (root->GetBehaviour<Nextbot>() || root->GetBehaviour<Toilet>() ||
            root->GetBehaviour<Engine::AiKit::AiController>())
            root->SetActive(false);
    }
    World().RunFrames(3);
}

// A missing body, or a call before EnterArena, records a failure and returns null without ending
// the test.
Engine::GameObject* MonsterArena::Body(const char* name) const {
    Engine::GameObject* body = _arena ? _arena->Find(name) : nullptr;
    EXPECT_NE(body, nullptr) << name;
    return body;
}

MonsterMovement* MonsterArena::Movement(const char* name) const {
    Engine::GameObject* body = Body(name);
    return body ? body->GetBehaviour<MonsterMovement>() : nullptr;
}

MonsterFollowCamera* MonsterArena::View(const char* name) const {
    Engine::GameObject* body = Body(name);
    return body ? body->GetBehaviourInChildren<MonsterFollowCamera>() : nullptr;
}

// Other keys stay as they are, so a caller can keep LeftShift down around this call to run.
void MonsterArena::Hold(Engine::Input::Key key, int frames) {
    Input().PressKey(key);
    World().RunFrames(frames);
    Input().ReleaseKey(key);
    World().Frame();
}

void MonsterArena::Settle(const char* name) {
    RunUntil([&] { return Movement(name)->IsGrounded(); }, 120);
    World().RunFrames(10);
}

}  // namespace GameTest
