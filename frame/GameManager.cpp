/*
 * Fits a map that already holds all bodies and spawners to the chosen mode, by switching objects
 * on and off. The base class start deals with the services gate and leads to the battle panel,
 * then the mode is read from GameModeManager and turned into a ModeSetup that Apply carries out.
 * When the gate is still closed, the objects are switched first and the panel follows once the
 * services are ready.
 */
#include "frame/GameManager.h"

#include "engine/core/Cursor.h"
#include "engine/core/ReflectImpl.h"
#include "frame/GameModeManager.h"
#include "frame/GameScreens.h"

ENGINE_REGISTER(GameManager) {
    t.Field("playerController", &GameManager::playerController)
        .Field("playerNextbot", &GameManager::playerNextbot)
        .Field("playerToilet", &GameManager::playerToilet)
        .Field("humanSpawner", &GameManager::humanSpawner)
        .Field("agentSpawner", &GameManager::agentSpawner)
        .Field("nextbotSpawner", &GameManager::nextbotSpawner)
        .Field("toiletsSpawner", &GameManager::toiletsSpawner);
}

void GameManager::OnStart() {
    MySceneManager::OnStart();  // the services gate; from the menu it is open, so the panel shows first
    HandleGameMode();
}

void GameManager::OnFrame() {
    // Repeated every frame, so a lock set elsewhere does not outlast the next call.
    Engine::Cursor::SetLockState(Engine::Cursor::LockState::None);
}

void GameManager::OnServicesReady() {
    if (IGameScreens* screens = IGameScreens::Current()) screens->ShowBattle();
}

void GameManager::Apply(const ModeSetup& s) {
    // An empty reference is skipped, so a map without one of these objects still has the others
    // switched.
    auto set = [](Engine::Ref<Engine::GameObject>* ref, bool active) {
        if (Engine::GameObject* o = ref->Get()) o->SetActive(active);
    };
    set(s.shown, true);
    for (auto* r : s.hidden)
        set(r, false);
    for (auto* r : s.spawnersOn)
        set(r, true);
    for (auto* r : s.spawnersOff)
        set(r, false);
}

void GameManager::HandleGameMode() {
    GameModeManager* modes = GameModeManager::Instance.Get();
    if (!modes) return;  // opened without the service scene's holder: the map stays as authored
    switch (modes->GetGameMode()) {
        case GameMode::HUMAN:
        case GameMode::AGENTS: {
            // Both modes use the `playerController` body and differ only in spawners: HUMAN turns
            // on `humanSpawner` and `nextbotSpawner`, AGENTS turns on `agentSpawner` and
            // `toiletsSpawner`.
            const bool human = modes->GetGameMode() == GameMode::HUMAN;
            Apply({&playerController,
                   {&playerNextbot, &playerToilet},
                   {human ? &humanSpawner : &agentSpawner, human ? &nextbotSpawner : &toiletsSpawner},
                   {human ? &agentSpawner : &humanSpawner, human ? &toiletsSpawner : &nextbotSpawner}});
            break;
        }
        case GameMode::NEXTBOT:
            Apply({&playerNextbot,
                   {&playerController, &playerToilet},
                   {&humanSpawner, &nextbotSpawner},
                   {&agentSpawner, &toiletsSpawner}});
            break;
        case GameMode::TOILETS:
            Apply({&playerToilet,
                   {&playerController, &playerNextbot},
                   {&agentSpawner, &toiletsSpawner},
                   {&humanSpawner, &nextbotSpawner}});
            break;
    }
}
