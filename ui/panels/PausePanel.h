#pragma once
// The pause: the game stops, the look sensitivity can be changed, resume or leave for the menu.
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "ui/PanelUI.h"

class PausePanel : public PanelUI {
    ENGINE_BEHAVIOUR(PausePanel, PanelUI)
public:
    void OnStart() override;
    /// The base show, the pause, and the slider set to the stored sensitivity.
    void Show() override;
    void Hide() override;
    void HideInternal() override;

    void OnMenuButton();
    /// Stores the sensitivity (clamped by the store).
    void OnSenseSlider(float value);

private:
    Engine::Ref<Engine::UI::Button> _menuButton;
    Engine::Ref<Engine::UI::Button> _resumeButton;
    Engine::Ref<Engine::UI::Slider> _senseSlider;
};
