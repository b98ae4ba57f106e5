#include "ui/panels/CountdownPanel.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "frame/GameFlowManager.h"
#include "ui/widgets/MySlider.h"

#include <cmath>
#include <string>

ENGINE_REGISTER(CountdownPanel) {
    t.Field("_reviveTime", &CountdownPanel::_reviveTime)
        .Field("_countdownSlider", &CountdownPanel::_countdownSlider);
}

namespace {
constexpr float kStep = 0.1f;
}  // namespace

void CountdownPanel::Show() {
    PanelUI::Show();
    if (PausesGame()) GameFlowManager::PauseGame(true);
    StopAllRoutines();
    StartRoutine(Countdown());
}

void CountdownPanel::Hide() {
    StopAllRoutines();
    PanelUI::Hide();
    if (PausesGame()) GameFlowManager::PauseGame(false);
}

void CountdownPanel::HideInternal() {
    StopAllRoutines();
    PanelUI::HideInternal();
    if (PausesGame()) GameFlowManager::PauseGame(false);
}

void CountdownPanel::RequestRewardedAd(AdPlacement placement) {
    // The countdown keeps running while the advertisement is open.
    Ads::ShowRewardedVideo(this, placement);
}

void CountdownPanel::UpdateUI(float timeLeft) {
    _timeLeft = timeLeft;
    MySlider* slider = _countdownSlider.Get();
    if (!slider) return;
    slider->SetAmount(_reviveTime > 0 ? timeLeft / _reviveTime : 0.0f);
    if (ShowsSeconds()) slider->SetText(std::to_string(static_cast<int>(std::ceil(timeLeft))));
}

Engine::Routine CountdownPanel::Countdown() {
    float timer = _reviveTime;
    // Each step waits for its own moment on the real clock, so frame lengths never add up into drift.
    const double start = Engine::Time::RealTime();
    for (int step = 1;; ++step) {
        // A hundredth of a step absorbs the rounding of repeated tenths.
        if (timer <= kStep * 0.01f) {
            OnCountdownEnd();
            co_return;
        }
        timer -= kStep;
        if (std::abs(timer) < kStep * 0.01f) timer = 0;
        UpdateUI(timer);
        const double due = start + step * static_cast<double>(kStep);
        co_await Engine::WaitUntil{[due] { return Engine::Time::RealTime() >= due - 1e-6; }};
    }
}
