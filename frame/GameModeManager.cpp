/*
 * Records the mode and map picked by the player and passes each choice on to the interface. The
 * four mode setters store the mode before calling HandleGameMode, which reads it back to set up
 * the battle panel. Choosing a map name starts loading it straight away.
 */
#include "frame/GameModeManager.h"

#include "engine/core/ReflectImpl.h"
#include "frame/GameScreens.h"
#include "frame/SceneLoader.h"

// These names and numbers repeat the enumerators in GameMode.h and have to change together with
// them.
ENGINE_ENUM(GameMode, {{"HUMAN", 0}, {"NEXTBOT", 1}, {"AGENTS", 2}, {"TOILETS", 3}})

ENGINE_REGISTER(GameModeManager) {
    t.Field("gameMode", &GameModeManager::gameMode)
        .Field("chosenLevelName", &GameModeManager::chosenLevelName);
    t.Method("SetHumanGameMode", &GameModeManager::SetHumanGameMode)
        .Method("SetNextbotGameMode", &GameModeManager::SetNextbotGameMode)
        .Method("SetAgentsGameMode", &GameModeManager::SetAgentsGameMode)
        .Method("SetToiletsGameMode", &GameModeManager::SetToiletsGameMode)
        .Method("SetLevelName", &GameModeManager::SetLevelName)
        .Method("Play", &GameModeManager::Play);
}

void GameModeManager::SetHumanGameMode() {
    gameMode = GameMode::HUMAN;
    HandleGameMode();
}
void GameModeManager::SetNextbotGameMode() {
    gameMode = GameMode::NEXTBOT;
    HandleGameMode();
}
void GameModeManager::SetAgentsGameMode() {
    gameMode = GameMode::AGENTS;
    HandleGameMode();
}
void GameModeManager::SetToiletsGameMode() {
    gameMode = GameMode::TOILETS;
    HandleGameMode();
}

void GameModeManager::HandleGameMode() {
    // With no screens registered the mode is still stored, and GameManager reads it when the map
    // starts.
    if (IGameScreens* screens = IGameScreens::Current()) screens->ShowGameMode(gameMode);
}

void GameModeManager::SetLevelName(std::string levelName) {
    chosenLevelName = std::move(levelName);
    Play();
}

void GameModeManager::Play() {
    // The loading panel waits for a load that really started, since a refused one would leave it
    // up.
    if (SceneLoader::LoadScene(chosenLevelName, false))
        if (IGameScreens* screens = IGameScreens::Current()) screens->ShowLoading();
}
