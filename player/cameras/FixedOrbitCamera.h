#pragma once
// A camera that keeps facing, level, the point where it started, wherever it is carried.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class FixedOrbitCamera : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(FixedOrbitCamera, Engine::Behaviour)
public:
    void OnStart() override;
    void OnFrame() override;

private:
    Engine::Vector3 _targetPosition{0, 0, 0};
};
