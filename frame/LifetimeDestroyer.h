#pragma once
// Removes its object a fixed time (game seconds) after it started: one-shot effects clean up after
// themselves.
#include "engine/core/Behaviour.h"

class LifetimeDestroyer : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(LifetimeDestroyer, Engine::Behaviour)
public:
    void OnStart() override;

private:
    float _lifetime = 3;
};
