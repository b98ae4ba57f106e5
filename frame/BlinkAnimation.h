#pragma once
// Blinks a set of objects: shown for a while, hidden for a while, over and over.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

#include <vector>

class BlinkAnimation : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(BlinkAnimation, Engine::Behaviour)
public:
    /// Starts blinking afresh (a blink already running is dropped first).
    void Play();
    /// Stops blinking and leaves every target hidden.
    void Stop();
    const Engine::Tween::Timeline& AnimSequence() const { return _animSequence; }

private:
    void SetTargetsActive(bool active);

    std::vector<Engine::Ref<Engine::GameObject>> _targetObjects;
    float _blinkPeriod = 0.5f;
    float _showDuration = 0.5f;
    Engine::Tween::Timeline _animSequence;
};
