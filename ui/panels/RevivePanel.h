#pragma once
// After a death in a battle: revive for a rewarded advertisement before the countdown runs out, or go on
// to the death panel.
#include "engine/ui/Button.h"
#include "ui/panels/CountdownPanel.h"

class RevivePanel : public CountdownPanel {
    ENGINE_BEHAVIOUR(RevivePanel, CountdownPanel)
public:
    void OnStart() override;
    /// The advertisement was watched: even when the countdown ended meanwhile, the player gets up.
    void OnAdShown() override;
    void OnReviveButton();
    /// Hides this panel and opens the death panel.
    void ShowDeathPanel();

protected:
    bool ShowsSeconds() const override { return true; }
    void OnCountdownEnd() override { ShowDeathPanel(); }

private:
    Engine::Ref<Engine::UI::Button> _reviveButton;
    Engine::Ref<Engine::UI::Button> _continueButton;
};
