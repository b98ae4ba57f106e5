/*
 * Leads the player from the choice of a mode to the map list and back. The four menu entries share
 * one helper, which sets the mode and then opens the list. The chosen map goes to the mode
 * manager, which holds both choices.
 */
#include "ui/MenuPanel.h"

#include "engine/core/ReflectImpl.h"
#include "frame/GameModeManager.h"
#include "ui/UIManager.h"

ENGINE_REGISTER(MenuPanel) {
    t.Method("HumansVsNextbots", &MenuPanel::HumansVsNextbots)
        .Method("NextbotsVsHumans", &MenuPanel::NextbotsVsHumans)
        .Method("AgentsVsToilets", &MenuPanel::AgentsVsToilets)
        .Method("ToiletsVsAgents", &MenuPanel::ToiletsVsAgents);
}

ENGINE_REGISTER(LevelsPanel) {
    t.Field("_backButton", &LevelsPanel::_backButton);
    t.Method("SetLevel", &LevelsPanel::SetLevel).Method("GoToMenu", &LevelsPanel::GoToMenu);
}

namespace {

// Setter is a member function of GameModeManager fixed at compile time, so each menu entry differs
// only in that argument. With no manager it logs an error and the menu stays open, so no map list
// appears without a mode set.
template <auto Setter>
void ChooseMode() {
    GameModeManager* modes = GameModeManager::Instance.Get();
    if (!modes) {
        Engine::Log::Error("MenuPanel: no GameModeManager");
        return;
    }
    (modes->*Setter)();
    if (UIManager* ui = UIManager::Instance.Get()) ui->ShowPanel<LevelsPanel>();
}

}  // namespace

void MenuPanel::HumansVsNextbots() {
    ChooseMode<&GameModeManager::SetHumanGameMode>();
}
void MenuPanel::NextbotsVsHumans() {
    ChooseMode<&GameModeManager::SetNextbotGameMode>();
}
void MenuPanel::AgentsVsToilets() {
    ChooseMode<&GameModeManager::SetAgentsGameMode>();
}
void MenuPanel::ToiletsVsAgents() {
    ChooseMode<&GameModeManager::SetToiletsGameMode>();
}

void LevelsPanel::SetLevel(std::string levelName) {
    if (GameModeManager* modes = GameModeManager::Instance.Get()) modes->SetLevelName(std::move(levelName));
}

void LevelsPanel::GoToMenu() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ShowPanel<MenuPanel>();
}
