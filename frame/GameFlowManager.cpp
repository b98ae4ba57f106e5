#include "frame/GameFlowManager.h"

#include "engine/core/Time.h"
#include "frame/GameScreens.h"
#include "frame/SceneLoader.h"

void GameFlowManager::PauseGame(bool pause) {
    Engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
}

void GameFlowManager::PrepareSceneChange() {
    Engine::Time::SetTimeScale(1.0f);
    if (IGameScreens* screens = IGameScreens::Current()) screens->ShowLoading();
}

void GameFlowManager::RestartScene() {
    PrepareSceneChange();
    SceneLoader::ReloadActiveScene();
}

void GameFlowManager::LoadMenu() {
    PrepareSceneChange();
    SceneLoader::LoadScene(MenuSceneName, false);
}

void GameFlowManager::LoadSandbox(const std::string& sceneName) {
    LoadScene(sceneName);
}

void GameFlowManager::LoadScene(const std::string& sceneName) {
    PrepareSceneChange();
    SceneLoader::LoadScene(sceneName, false);
}
