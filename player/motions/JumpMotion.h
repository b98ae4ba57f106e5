#pragma once
// Moves the camera or the item through the stance's jumping curves after a jump, then its falling curves;
// back to rest the moment the feet are on the ground again, the springs easing the way.
#include "engine/core/Object.h"
#include "engine/weaponkit/motion/MotionBase.h"
#include "engine/weaponkit/motion/Spring.h"
#include "player/motions/MotionSupport.h"

namespace Engine::Animation {
class Animator;
}
namespace Engine::Kit {
class FeelManager;
class MovementBehaviour;
}  // namespace Engine::Kit

class JumpMotion : public Engine::Kit::MotionBase {
    ENGINE_BEHAVIOUR(JumpMotion, Engine::Kit::MotionBase)
public:
    void Tick() override;
    Engine::Vector3 GetLocation() override;
    Engine::Vector3 GetEulerAngles() override;

    Engine::Vector3 GetTargetLocation() const { return _springLocation.EndValue(); }
    Engine::Vector3 GetTargetEulerAngles() const { return _springRotation.EndValue(); }

private:
    Engine::Ref<Engine::Kit::FeelManager> _feelManager;
    Engine::Ref<Engine::Kit::MovementBehaviour> _movementBehaviour;
    Engine::Ref<Engine::Animation::Animator> _characterAnimator;

    Engine::Kit::Spring _springLocation;
    Engine::Kit::Spring _springRotation;
    const Engine::Kit::CurveSet* _playedCurves = nullptr;
    MotionReferenceReport _references;
};
