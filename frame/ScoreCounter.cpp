/*
 * Accumulates a fractional score from elapsed time and from kill events. Time counts between
 * OnStart and the game-over handler, while the kill handlers add their points directly.
 */
#include "frame/ScoreCounter.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"

#include <cmath>

ENGINE_REGISTER(ScoreCounter) {
    t.Field("_scoreGainPerSec", &ScoreCounter::_scoreGainPerSec)
        .Field("_scoreGainPerKill", &ScoreCounter::_scoreGainPerKill)
        .Field("_scoreGainPerHumanKill", &ScoreCounter::_scoreGainPerHumanKill);
    t.Method("HandleNextbotKilledEvent", &ScoreCounter::HandleNextbotKilledEvent)
        .Method("HandleHumanKilledByPlayerEvent", &ScoreCounter::HandleHumanKilledByPlayerEvent)
        .Method("HandleGameOverEvent", &ScoreCounter::HandleGameOverEvent);
}

int ScoreCounter::Score() const {
    // Rounding up shows a started point as a whole one: 12.1 reads as 13, 12.0 as 12.
    return static_cast<int>(std::ceil(_score));
}

void ScoreCounter::OnFrame() {
    // Scaling by frame time keeps the gain independent of frame rate.
    if (_isActive) _score += _scoreGainPerSec * Engine::Time::DeltaTime();
}

void ScoreCounter::HandleNextbotKilledEvent(std::any) {
    _score += static_cast<float>(_scoreGainPerKill);
}
void ScoreCounter::HandleHumanKilledByPlayerEvent() {
    _score += static_cast<float>(_scoreGainPerHumanKill);
}
void ScoreCounter::HandleGameOverEvent(std::any) {
    _isActive = false;
}
