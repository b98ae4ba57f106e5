#include "player/motions/JumpMotion.h"

#include "engine/core/Time.h"
#include "player/motions/KitMotionLayerFields.h"

namespace {

using Reference = KitMotionLayer::Reference;
// The kit pieces it reads, in the order a missing one is told.
constexpr Reference Takes[] = {Reference::FeelManager, Reference::Movement, Reference::CharacterAnimator};

}  // namespace

ENGINE_REGISTER(JumpMotion) {
    ReflectReferences(t, Takes);
}

void JumpMotion::Tick() {
    const Engine::Kit::FeelPreset* preset = _feelManager ? _feelManager->GetPreset() : nullptr;
    if (!ReferencesSet(Takes, {{"the feel manager's preset", !_feelManager || preset}})) return;

    // On the ground the targets drop to zero at once; the springs keep the last played settings and ease
    // back.
    if (_movementBehaviour->IsGrounded()) {
        SetTargets(Engine::Vector3{0}, Engine::Vector3{0});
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
    SetTargets(_playedCurves->EvaluateLocation(t), _playedCurves->EvaluateRotation(t));
}

Engine::Vector3 JumpMotion::GetLocation() {
    return _playedCurves ? _springLocation.Evaluate(_playedCurves->locationSpring) : Engine::Vector3{0};
}

Engine::Vector3 JumpMotion::GetEulerAngles() {
    return _playedCurves ? _springRotation.Evaluate(_playedCurves->rotationSpring) : Engine::Vector3{0};
}
