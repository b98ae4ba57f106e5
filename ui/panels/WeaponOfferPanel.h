#pragma once
// Offers a firearm for a rewarded advertisement before going on; the game runs meanwhile.
#include "engine/ui/Button.h"
#include "ui/panels/CountdownPanel.h"

#include <functional>

class WeaponOfferPanel : public CountdownPanel {
    ENGINE_BEHAVIOUR(WeaponOfferPanel, CountdownPanel)
public:
    /// What runs once the offer is taken or passed.
    void Init(std::function<void()> continueCallback) { _continueCallback = std::move(continueCallback); }

    void OnStart() override;
    void OnAdShown() override;
    void OnAdButton();
    void OnSkipButton();
    /// Stops the countdown and hides; the pause state is left alone.
    void Hide() override;

protected:
    bool PausesGame() const override { return false; }
    void OnCountdownEnd() override { OnSkipButton(); }

private:
    void Continue();

    Engine::Ref<Engine::UI::Button> _adButton;
    Engine::Ref<Engine::UI::Button> _skipButton;
    std::function<void()> _continueCallback;
};
