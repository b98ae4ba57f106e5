#pragma once
// Keeps its object on a target (plus an offset), optionally turned like it, in the tick the scene chooses.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

enum class UpdateType : int { EveryFrame = 0, AfterFrame = 1, PhysicsStep = 2 };

class SimpleFollowTarget : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(SimpleFollowTarget, Engine::Behaviour)
public:
    void OnFrame() override {
        if (_updateType == UpdateType::EveryFrame) Follow();
    }
    void OnAfterFrame() override {
        if (_updateType == UpdateType::AfterFrame) Follow();
    }
    void OnPhysicsStep() override {
        if (_updateType == UpdateType::PhysicsStep) Follow();
    }

    void SetTarget(Engine::Transform* target) { _target = target; }
    void SetTarget(Engine::Transform* target, const Engine::Vector3& offset) {
        _target = target;
        _offset = offset;
    }
    void Stop() { _target = nullptr; }
    Engine::Transform* Target() const { return _target.Get(); }

    /// Moves onto the target now (nothing without one).
    void Follow();

private:
    UpdateType _updateType = UpdateType::EveryFrame;
    bool _rotation = false;
    Engine::Ref<Engine::Transform> _target;
    Engine::Vector3 _offset{0, 0, 0};
};
