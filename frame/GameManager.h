#pragma once
// The battle map's scene manager: shows the battle panel, then switches on the player's body and the two
// spawners of the chosen mode.
#include "engine/core/GameObject.h"
#include "frame/GameState.h"
#include "frame/MySceneManager.h"

class GameManager : public MySceneManager {
    ENGINE_BEHAVIOUR(GameManager, MySceneManager)
public:
    static inline Engine::Ref<GameManager> Instance;

    // The three player bodies and four spawners placed in the map (their behaviours arrive with the player
    // and spawner code; the mode switch only needs their objects).
    Engine::Ref<Engine::GameObject> playerController, playerNextbot, playerToilet;
    Engine::Ref<Engine::GameObject> humanSpawner, agentSpawner, nextbotSpawner, toiletsSpawner;

    void OnCreate() override { Instance = this; }
    void OnStart() override;
    void OnFrame() override;
    void OnServicesReady() override;
    void HandleGameMode();

    template <class T>
    void SetState() {
        _state.SetState<T>();
    }

private:
    struct ModeSetup {
        Engine::Ref<Engine::GameObject>* shown;
        Engine::Ref<Engine::GameObject>* hidden[2];
        Engine::Ref<Engine::GameObject>* spawnersOn[2];
        Engine::Ref<Engine::GameObject>* spawnersOff[2];
    };
    void Apply(const ModeSetup& setup);

    GameStateHolder _state;
};
