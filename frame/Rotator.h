#pragma once
// Spins its object about one of its own axes at a steady speed.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class Rotator : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(Rotator, Engine::Behaviour)
public:
    void OnFrame() override;

private:
    Engine::Vector3 _rotationAxis{0, 1, 0};
    float _speed = 90;  // degrees per second
};
