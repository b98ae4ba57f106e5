#include "player/motions/RecoilMotion.h"

#include "engine/core/ReflectImpl.h"
#include "engine/weaponkit/KitInterfaces.h"

ENGINE_REGISTER(RecoilMotion) {
    t.Field("inventoryBehaviour", &RecoilMotion::_inventoryBehaviour)
        .Field("characterBehaviour", &RecoilMotion::_characterBehaviour);
}

void RecoilMotion::Tick() {
    if (!_references.Check(*this, {{"inventoryBehaviour", bool(_inventoryBehaviour)},
                                   {"characterBehaviour", bool(_characterBehaviour)}}))
        return;

    const Engine::Kit::WeaponAnimationData* data = EquippedAnimationData(*_inventoryBehaviour);
    if (!data) {
        _recoilCurves = nullptr;
        _recoilSpringLocation.UpdateEndValue(Engine::Vector3{0});
        _recoilSpringRotation.UpdateEndValue(Engine::Vector3{0});
        return;
    }
    const Engine::Kit::RecoilData& recoil = data->Recoil(_motionType);
    const bool aiming = _characterBehaviour->IsAiming();
    _recoilCurves = aiming ? &recoil.aiming : &recoil.standing;
    const float multiplier = aiming ? recoil.aimingMultiplier : recoil.standingMultiplier;

    const float shot = static_cast<float>(_characterBehaviour->GetShotsFired());
    _recoilSpringLocation.UpdateEndValue(_recoilCurves->EvaluateLocation(shot) *
                                         (multiplier * _recoilCurves->locationMultiplier));
    _recoilSpringRotation.UpdateEndValue(_recoilCurves->EvaluateRotation(shot) *
                                         (multiplier * _recoilCurves->rotationMultiplier));
}

Engine::Vector3 RecoilMotion::GetLocation() {
    return _recoilCurves ? _recoilSpringLocation.Evaluate(_recoilCurves->locationSpring) : Engine::Vector3{0};
}

Engine::Vector3 RecoilMotion::GetEulerAngles() {
    return _recoilCurves ? _recoilSpringRotation.Evaluate(_recoilCurves->rotationSpring) : Engine::Vector3{0};
}
