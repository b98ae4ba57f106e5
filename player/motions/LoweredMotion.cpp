#include "player/motions/LoweredMotion.h"

#include "engine/core/ReflectImpl.h"
#include "engine/weaponkit/KitInterfaces.h"

ENGINE_REGISTER(LoweredMotion) {
    t.Field("lowerWeapon", &LoweredMotion::_lowerWeapon)
        .Field("characterBehaviour", &LoweredMotion::_characterBehaviour)
        .Field("inventoryBehaviour", &LoweredMotion::_inventoryBehaviour);
}

void LoweredMotion::Tick() {
    if (!_references.Check(*this, {{"lowerWeapon", bool(_lowerWeapon)},
                                   {"characterBehaviour", bool(_characterBehaviour)},
                                   {"inventoryBehaviour", bool(_inventoryBehaviour)}})) {
        _referencesPresent = false;
        return;
    }
    _referencesPresent = true;

    const Engine::Kit::WeaponAnimationData* data = EquippedAnimationData(*_inventoryBehaviour);
    _lowerData = data ? &data->lowering : nullptr;
    const bool lowered = _lowerData && _lowerWeapon->IsLowered();
    _loweredSpringLocation.UpdateEndValue(lowered ? _lowerData->locationOffset : Engine::Vector3{0});
    _loweredSpringRotation.UpdateEndValue(lowered ? _lowerData->rotationOffset : Engine::Vector3{0});
}

Engine::Vector3 LoweredMotion::GetLocation() {
    if (!_referencesPresent) return Engine::Vector3{0};  // already reported
    if (!_dataReport.Check(
            *this, {{"lowering data (an equipped weapon with animation data)", _lowerData != nullptr}}))
        return Engine::Vector3{0};
    return _loweredSpringLocation.Evaluate(_lowerData->spring);
}

Engine::Vector3 LoweredMotion::GetEulerAngles() {
    if (!_referencesPresent) return Engine::Vector3{0};
    if (!_dataReport.Check(
            *this, {{"lowering data (an equipped weapon with animation data)", _lowerData != nullptr}}))
        return Engine::Vector3{0};
    return _loweredSpringRotation.Evaluate(_lowerData->spring);
}
