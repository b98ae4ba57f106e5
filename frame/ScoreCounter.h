#pragma once
// The run's score: points per second while counting, and per kill.
#include "engine/core/Behaviour.h"

#include <any>

class ScoreCounter : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(ScoreCounter, Engine::Behaviour)
public:
    static inline Engine::Ref<ScoreCounter> Instance;

    /// The score rounded up to a whole number.
    int Score() const;
    bool IsActive() const { return _isActive; }

    void OnCreate() override { Instance = this; }
    void OnStart() override { _isActive = true; }
    void OnFrame() override;
    void HandleNextbotKilledEvent(std::any payload);
    void HandleHumanKilledByPlayerEvent();
    void HandleGameOverEvent(std::any payload);

private:
    float _scoreGainPerSec = 0;
    int _scoreGainPerKill = 0;
    int _scoreGainPerHumanKill = 0;
    float _score = 0;
    bool _isActive = false;
};
