#pragma once
// How a combat NPC moves; its states only talk to this base, so the kind of movement is the template's
// choice.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace MyNpc {

class Movement : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(Movement, Engine::Behaviour)
public:
    /// Placed there at once, without walking.
    virtual void Warp(const Engine::Vector3& position) = 0;
    virtual void SetTarget(const Engine::Vector3& target) = 0;
    /// Faces `target` horizontally at once.
    virtual void RotateTo(const Engine::Vector3& target) = 0;
    virtual void Stop() = 0;
    virtual void Disable() = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual void SetStopDistance(float distance) = 0;
    virtual bool IsTargetReached(const Engine::Vector3& target, float maxDistance) = 0;
    virtual Engine::Vector3 GetRandomPoint(float radius) = 0;
    virtual bool CanReachCurrentTarget() = 0;
};

}  // namespace MyNpc
