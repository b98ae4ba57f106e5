#include "frame/GameFlowManager.h"

#include "engine/core/Time.h"
#include "frame/GameScreens.h"
#include "frame/SceneLoader.h"

void GameFlowManager::PauseGame(bool pause) {
    Engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
}

void GameFlowManager::ShowLoadingPanel() {
    if (IGameScreens* screens = IGameScreens::Current()) screens->ShowLoading();
}

// The loading panel goes up only for a change that really started: one that does nothing (the scene is
// already showing, or another change is under way) must not leave it up with no way out.
void GameFlowManager::RestartScene() {
    Engine::Time::SetTimeScale(1.0f);
    if (SceneLoader::ReloadActiveScene()) ShowLoadingPanel();
}

void GameFlowManager::LoadMenu() {
    LoadScene(MenuSceneName);
}

void GameFlowManager::LoadSandbox(const std::string& sceneName) {
    LoadScene(sceneName);
}

void GameFlowManager::LoadScene(const std::string& sceneName) {
    Engine::Time::SetTimeScale(1.0f);
    if (SceneLoader::LoadScene(sceneName, false)) ShowLoadingPanel();
}
