#include "frame/GameModeManager.h"

#include "engine/core/ReflectImpl.h"
#include "frame/SceneLoader.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"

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
    UIManager* ui = UIManager::Instance.Get();
    GamePanel* panel = ui ? ui->GetPanel<GamePanel>() : nullptr;
    if (!panel) return;
    switch (gameMode) {
        case GameMode::HUMAN:
        case GameMode::AGENTS:
            panel->HandleHumanGameMode();
            break;
        case GameMode::NEXTBOT:
            panel->HandleNextbotGameMode();
            break;
        case GameMode::TOILETS:
            panel->HandleToiletGameMode();
            break;
    }
}

void GameModeManager::SetLevelName(std::string levelName) {
    chosenLevelName = std::move(levelName);
    Play();
}

void GameModeManager::Play() {
    if (SceneLoader::LoadScene(chosenLevelName, false))
        if (UIManager* ui = UIManager::Instance.Get()) ui->ShowPanel<LoadingPanel>();
}
