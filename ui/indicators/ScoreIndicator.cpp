/*
 * Polls the score counter on a timer and passes each reading to a CountTween; a kill event takes
 * the same path between polls and leaves the timer alone.
 */
#include "ui/indicators/ScoreIndicator.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "frame/ScoreCounter.h"

ENGINE_REGISTER(ScoreIndicator) {
    t.Field("_updateDelaySec", &ScoreIndicator::_updateDelaySec)
        .Field("_countText", &ScoreIndicator::_countText);
    t.Method("HandleNextbotKilledEvent", &ScoreIndicator::HandleNextbotKilledEvent)
        .Method("CheckCountChanged", &ScoreIndicator::CheckCountChanged);
}

void ScoreIndicator::OnStart() {
    _delayTimer = _updateDelaySec;
    CheckCountChanged();
}

void ScoreIndicator::OnFrame() {
    _delayTimer -= Engine::Time::DeltaTime();
    if (_delayTimer > 0) return;
    _delayTimer = _updateDelaySec;
    CheckCountChanged();
}

void ScoreIndicator::CheckCountChanged() {
    const ScoreCounter* counter = ScoreCounter::Instance.Get();
    // Without a score counter the target is 0. Each call restarts the half-second count, even when
    // the score is unchanged.
    _count.CountTo(counter ? counter->Score() : 0, 0.5f, _countText.Get(), *this);
}

void ScoreIndicator::HandleNextbotKilledEvent(std::any) {
    CheckCountChanged();
}
