/*
 * Holds the game while open and edits the stored look sensitivity. Show pauses and both hides
 * unpause, so the pause ends whether the player resumes or another full panel takes over. The
 * slider is loaded from PlayerData on each show and writes back through its change event.
 */
#include "ui/panels/PausePanel.h"

#include "engine/core/ReflectImpl.h"
#include "frame/GameFlowManager.h"
#include "frame/PlayerData.h"

ENGINE_REGISTER(PausePanel) {
    t.Field("_menuButton", &PausePanel::_menuButton)
        .Field("_resumeButton", &PausePanel::_resumeButton)
        .Field("_senseSlider", &PausePanel::_senseSlider);
    t.Method("OnMenuButton", &PausePanel::OnMenuButton).Method("OnSenseSlider", &PausePanel::OnSenseSlider);
}

void PausePanel::OnStart() {
    if (Engine::UI::Button* b = _menuButton.Get()) b->Clicked.Subscribe<&PausePanel::OnMenuButton>(this);
    if (Engine::UI::Button* b = _resumeButton.Get()) b->Clicked.Subscribe(this, [this] { Hide(); });
    if (Engine::UI::Slider* s = _senseSlider.Get())
        s->ValueChanged.Subscribe<&PausePanel::OnSenseSlider>(this);
}

void PausePanel::Show() {
    PanelUI::Show();
    GameFlowManager::PauseGame(true);
    if (Engine::UI::Slider* s = _senseSlider.Get()) s->SetValue(PlayerData::LookSense());
}

void PausePanel::Hide() {
    PanelUI::Hide();
    GameFlowManager::PauseGame(false);
}

void PausePanel::HideInternal() {
    PanelUI::HideInternal();
    GameFlowManager::PauseGame(false);
}

void PausePanel::OnMenuButton() {
    // This path does not call Hide itself, so it lifts the pause before asking for the menu.
    GameFlowManager::PauseGame(false);
    GameFlowManager::LoadMenu();
}

void PausePanel::OnSenseSlider(float value) {
    PlayerData::SetLookSense(value);
}
