#pragma once
// Holds the chosen battle mode and map across scene changes (it lives in the service scene).
#include "engine/core/Behaviour.h"
#include "frame/GameMode.h"

#include <string>

class GameModeManager : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(GameModeManager, Engine::Behaviour)
public:
    static inline Engine::Ref<GameModeManager> Instance;

    GameMode gameMode = GameMode::HUMAN;
    std::string chosenLevelName;

    ::GameMode GetGameMode() const { return gameMode; }

    void OnCreate() override { Instance = this; }

    void SetHumanGameMode();
    void SetNextbotGameMode();
    void SetAgentsGameMode();
    void SetToiletsGameMode();
    /// Stores the mode only (no interface update).
    void SetGameMode(GameMode mode) { gameMode = mode; }
    /// Configures the battle panel for the stored mode.
    void HandleGameMode();
    /// Stores the map's scene name and starts it at once.
    void SetLevelName(std::string levelName);
    void Play();
};
