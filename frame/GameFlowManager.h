#pragma once
// What panels and buttons call to pause, restart, go to the menu or load another scene. Every scene change
// sets the time scale back to 1 and shows the loading panel while the change is under way.
#include <string>

class GameFlowManager {
public:
    static inline const std::string MenuSceneName = "Menu";

    static void PauseGame(bool pause);
    static void RestartScene();
    static void LoadMenu();
    static void LoadSandbox(const std::string& sceneName);
    static void LoadScene(const std::string& sceneName);

private:
    static void ShowLoadingPanel();
};
