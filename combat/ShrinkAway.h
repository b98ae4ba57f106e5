#pragma once
// Spent leftovers (casings, shells) lie a while, then shrink to nothing and are removed, so they fade out
// instead of popping away. Without a visual set, the object itself shrinks.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

class ShrinkAway : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(ShrinkAway, Engine::Behaviour)
public:
    void OnStart() override;
    void OnFrame() override;

private:
    Engine::Transform& Shrinking();

    /// Seconds from start to removal; the last `_shrinkTime` of them it shrinks.
    float _lifetime = 3;
    float _shrinkTime = 0.5f;
    /// What shrinks (its looks; a collider shrunk to nothing would let the body fall through the floor).
    Engine::Ref<Engine::Transform> _visual;

    Engine::Vector3 _startScale{1.0f};
    float _age = 0;
};
