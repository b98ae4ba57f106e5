/*
 * Checks the back action on each frame and turns a press into one step, chosen from the panels
 * open at that moment. Back can also be called by its registered name.
 */
#include "ui/BackNavigation.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/input/InputSystem.h"
#include "ui/GamePanel.h"
#include "ui/MenuPanel.h"
#include "ui/UIManager.h"
#include "ui/panels/CountdownPanel.h"
#include "ui/panels/DeathPanel.h"
#include "ui/panels/PausePanel.h"

ENGINE_REGISTER(BackNavigation) {
    t.Method("Back", &BackNavigation::Back);
}

namespace {

// Finds an open panel of type T, or null. Being in the manager's list is not enough: its object
// must be active in the hierarchy too.
template <class T>
T* Open(UIManager& ui) {
    for (PanelUI* panel : ui.ActivePanels())
        if (panel->GetGameObject().ActiveInHierarchy())
            if (T* typed = dynamic_cast<T*>(panel)) return typed;
    return nullptr;
}

}  // namespace

void BackNavigation::OnFrame() {
    Engine::Input::InputSystem* input = Engine::Input::InputSystem::Find();
    if (!input) return;
    if (Engine::Input::Action* back = input->FindAction("UI/Back"); back && back->WasPerformedThisFrame())
        Back();
}

void BackNavigation::Back() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    if (Open<CountdownPanel>(*ui) || Open<DeathPanel>(*ui)) return;
    // The pause is tested before the battle panel, because both can be open; the other order would
    // ask for the pause again and never close it.
    if (PausePanel* pause = Open<PausePanel>(*ui)) {
        pause->Hide();
        return;
    }
    if (LevelsPanel* levels = Open<LevelsPanel>(*ui)) {
        levels->GoToMenu();
        return;
    }
    if (GamePanel* game = Open<GamePanel>(*ui)) game->OnPauseButton();
}
