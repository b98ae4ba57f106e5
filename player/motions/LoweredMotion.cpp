/*
 * Shifts the item to the weapon's lowering offsets while it is lowered and aims the springs at
 * zero otherwise. Tick stores the data and the targets; the getters evaluate both springs with the
 * data's single spring setting, and return zero before the first successful Tick.
 */
#include "player/motions/LoweredMotion.h"

#include "player/motions/KitMotionLayerFields.h"

namespace {

using Reference = KitMotionLayer::Reference;
// The kit pieces it reads, in the order a missing one is told.
constexpr Reference Takes[] = {Reference::Lower, Reference::CharacterBehaviour,
                               Reference::InventoryBehaviour};

}  // namespace

ENGINE_REGISTER(LoweredMotion) {
    ReflectReferences(t, Takes);
}

void LoweredMotion::Tick() {
    if (!ReferencesSet(Takes)) {
        // Keeps the getters from reading _lowerData, which may be left from an earlier frame.
        _referencesPresent = false;
        return;
    }
    _referencesPresent = true;

    const Engine::Kit::WeaponAnimationData* data = EquippedAnimationData(*_inventoryBehaviour);
    _lowerData = data ? &data->lowering : nullptr;
    const bool lowered = _lowerData && _lowerWeapon->IsLowered();
    SetTargets(lowered ? _lowerData->locationOffset : Engine::Vector3{0},
               lowered ? _lowerData->rotationOffset : Engine::Vector3{0});
}

Engine::Vector3 LoweredMotion::GetLocation() {
    if (!_referencesPresent) return Engine::Vector3{0};  // already reported
    // Both getters use the same _dataReport, so one loss of weapon data is logged once between
    // them, not once each.
    if (!_dataReport.Check(
            *this, {{"lowering data (an equipped weapon with animation data)", _lowerData != nullptr}}))
        return Engine::Vector3{0};
    return _springLocation.Evaluate(_lowerData->spring);
}

Engine::Vector3 LoweredMotion::GetEulerAngles() {
    if (!_referencesPresent) return Engine::Vector3{0};
    if (!_dataReport.Check(
            *this, {{"lowering data (an equipped weapon with animation data)", _lowerData != nullptr}}))
        return Engine::Vector3{0};
    return _springRotation.Evaluate(_lowerData->spring);
}
