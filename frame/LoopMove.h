#pragma once
// Moves its object to an end point and back, forever (moving platforms, floating props).
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class LoopMove : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(LoopMove, Engine::Behaviour)
public:
    void OnStart() override;
    void Play();

private:
    bool _playOnStart = true;
    float _movePeriodSec = 1;
    Engine::Ref<Engine::Transform> _endPoint;
};
