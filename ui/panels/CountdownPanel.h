#pragma once
// The panels that count down after the player's death while offering a rewarded advertisement: the bar
// empties in steps of a tenth of a second of real time, so it runs while the game is paused.
#include "engine/core/Routine.h"
#include "services/ads/Ads.h"
#include "ui/PanelUI.h"

class MySlider;

class CountdownPanel : public PanelUI, public IShowAd {
    ENGINE_BEHAVIOUR(CountdownPanel, PanelUI)
public:
    /// The base show, the pause (for the panels that pause), then the countdown from `_reviveTime`.
    void Show() override;
    /// Stops the countdown, the base hide, and the unpause for the panels that paused.
    void Hide() override;
    void HideInternal() override;

    float ReviveTime() const { return _reviveTime; }
    /// Seconds the bar still shows.
    float TimeLeft() const { return _timeLeft; }

protected:
    /// Whether the panel stops the game while it is open.
    virtual bool PausesGame() const { return true; }
    /// Whether the bar also shows the whole seconds left.
    virtual bool ShowsSeconds() const { return false; }
    /// The countdown ran out.
    virtual void OnCountdownEnd() {}

    void RequestRewardedAd(AdPlacement placement);
    void UpdateUI(float timeLeft);

    float _reviveTime = 5;
    Engine::Ref<MySlider> _countdownSlider;

private:
    Engine::Routine Countdown();

    float _timeLeft = 0;
};
