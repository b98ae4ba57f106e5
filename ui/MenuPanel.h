#pragma once
// The main menu panel and the map list.
#include "engine/ui/Button.h"
#include "ui/PanelUI.h"

#include <string>

class MenuPanel : public PanelUI {
    ENGINE_BEHAVIOUR(MenuPanel, PanelUI)
public:
    void HumansVsNextbots();
    /// The monster's side: hunting humans.
    void NextbotsVsHumans();
    void AgentsVsToilets();
    void ToiletsVsAgents();
};

class LevelsPanel : public PanelUI {
    ENGINE_BEHAVIOUR(LevelsPanel, PanelUI)
public:
    /// Bound to each map button: stores the map and starts it.
    void SetLevel(std::string levelName);
    void GoToMenu();

private:
    Engine::Ref<Engine::UI::Button> _backButton;
};
