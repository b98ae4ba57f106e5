#include "player/motions/LeaningMotion.h"

#include "engine/animation/behaviours/Animator.h"
#include "engine/core/ReflectImpl.h"
#include "engine/weaponkit/KitInterfaces.h"

ENGINE_REGISTER(LeaningMotion) {
    t.Field("inventoryBehaviour", &LeaningMotion::_inventoryBehaviour)
        .Field("characterBehaviour", &LeaningMotion::_characterBehaviour)
        .Field("characterAnimator", &LeaningMotion::_characterAnimator);
}

void LeaningMotion::Tick() {
    if (!_references.Check(*this, {{"inventoryBehaviour", bool(_inventoryBehaviour)},
                                   {"characterBehaviour", bool(_characterBehaviour)},
                                   {"characterAnimator", bool(_characterAnimator)}}))
        return;

    const Engine::Kit::WeaponAnimationData* data = EquippedAnimationData(*_inventoryBehaviour);
    if (!data) {
        _leaningCurves = nullptr;
        _springLocation.UpdateEndValue(Engine::Vector3{0});
        _springRotation.UpdateEndValue(Engine::Vector3{0});
        return;
    }
    const Engine::Kit::LeaningData& leaning = data->leaning;
    const bool aiming = _characterBehaviour->IsAiming();
    if (_motionType == Engine::Kit::MotionType::Item)
        _leaningCurves = aiming ? &leaning.itemAiming : &leaning.itemStanding;
    else
        _leaningCurves = aiming ? &leaning.cameraAiming : &leaning.cameraStanding;

    const float input = _characterAnimator->GetFloat("Leaning Input");
    _springLocation.UpdateEndValue(_leaningCurves->EvaluateLocation(input) *
                                   _leaningCurves->locationMultiplier);
    _springRotation.UpdateEndValue(_leaningCurves->EvaluateRotation(input) *
                                   _leaningCurves->rotationMultiplier);
}

Engine::Vector3 LeaningMotion::GetLocation() {
    return _leaningCurves ? _springLocation.Evaluate(_leaningCurves->locationSpring) : Engine::Vector3{0};
}

Engine::Vector3 LeaningMotion::GetEulerAngles() {
    return _leaningCurves ? _springRotation.Evaluate(_leaningCurves->rotationSpring) : Engine::Vector3{0};
}
