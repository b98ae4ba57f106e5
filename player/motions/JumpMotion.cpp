#include "player/motions/JumpMotion.h"

#include "engine/animation/behaviours/Animator.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/weaponkit/KitInterfaces.h"
#include "engine/weaponkit/motion/FeelManager.h"

ENGINE_REGISTER(JumpMotion) {
    t.Field("feelManager", &JumpMotion::_feelManager)
        .Field("movementBehaviour", &JumpMotion::_movementBehaviour)
        .Field("characterAnimator", &JumpMotion::_characterAnimator);
}

void JumpMotion::Tick() {
    const Engine::Kit::FeelPreset* preset = _feelManager ? _feelManager->GetPreset() : nullptr;
    if (!_references.Check(*this, {{"feelManager", bool(_feelManager)},
                                   {"movementBehaviour", bool(_movementBehaviour)},
                                   {"characterAnimator", bool(_characterAnimator)},
                                   {"the feel manager's preset", !_feelManager || preset}}))
        return;

    // On the ground the targets drop to zero at once; the springs keep the last played settings and ease
    // back.
    if (_movementBehaviour->IsGrounded()) {
        _springLocation.UpdateEndValue(Engine::Vector3{0});
        _springRotation.UpdateEndValue(Engine::Vector3{0});
        return;
    }

    const Engine::Kit::FeelState& state = preset->Get(_motionType).State(ReadStance(*_characterAnimator));
    float t = static_cast<float>(Engine::Time::GameTime() - _movementBehaviour->GetLastJumpTime());
    _playedCurves = &state.falling;
    if (_movementBehaviour->IsJumping()) {
        // The jumping curves last as many seconds as their longest curve has keys.
        const float jumpSeconds = static_cast<float>(state.jumping.LargestKeyCount());
        if (t < jumpSeconds)
            _playedCurves = &state.jumping;
        else
            t -= jumpSeconds;
    }
    _springLocation.UpdateEndValue(_playedCurves->EvaluateLocation(t));
    _springRotation.UpdateEndValue(_playedCurves->EvaluateRotation(t));
}

Engine::Vector3 JumpMotion::GetLocation() {
    return _playedCurves ? _springLocation.Evaluate(_playedCurves->locationSpring) : Engine::Vector3{0};
}

Engine::Vector3 JumpMotion::GetEulerAngles() {
    return _playedCurves ? _springRotation.Evaluate(_playedCurves->rotationSpring) : Engine::Vector3{0};
}
