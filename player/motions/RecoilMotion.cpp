/*
 * Turns the number of shots fired into a kick. Tick picks the weapon's aiming or standing curves
 * for this motion type, samples them at the shot count and sets the scaled result as the spring
 * targets; the getters evaluate the springs with the settings of the same curves, kept in
 * _recoilCurves.
 */
#include "player/motions/RecoilMotion.h"

#include "player/motions/KitMotionLayerFields.h"

namespace {

using Reference = KitMotionLayer::Reference;
// The kit pieces it reads, in the order a missing one is told.
constexpr Reference Takes[] = {Reference::InventoryBehaviour, Reference::CharacterBehaviour};

}  // namespace

ENGINE_REGISTER(RecoilMotion) {
    ReflectReferences(t, Takes);
}

void RecoilMotion::Tick() {
    if (!ReferencesSet(Takes)) return;

    const Engine::Kit::WeaponAnimationData* data = EquippedAnimationData(*_inventoryBehaviour);
    if (!data) {
        // No weapon data means no spring settings either, so the getters return zero straight
        // away.
        _recoilCurves = nullptr;
        SetTargets(Engine::Vector3{0}, Engine::Vector3{0});
        return;
    }
    const Engine::Kit::RecoilData& recoil = data->Recoil(_motionType);
    const bool aiming = _characterBehaviour->IsAiming();
    _recoilCurves = aiming ? &recoil.aiming : &recoil.standing;
    const float multiplier = aiming ? recoil.aimingMultiplier : recoil.standingMultiplier;

    const float shot = static_cast<float>(_characterBehaviour->GetShotsFired());
    // Two factors scale each sample: a stance multiplier of 0.5 and a curve locationMultiplier of
    // 2 leave the sampled location unchanged.
    SetTargets(_recoilCurves->EvaluateLocation(shot) * (multiplier * _recoilCurves->locationMultiplier),
               _recoilCurves->EvaluateRotation(shot) * (multiplier * _recoilCurves->rotationMultiplier));
}

Engine::Vector3 RecoilMotion::GetLocation() {
    return _recoilCurves ? _springLocation.Evaluate(_recoilCurves->locationSpring) : Engine::Vector3{0};
}

Engine::Vector3 RecoilMotion::GetEulerAngles() {
    return _recoilCurves ? _springRotation.Evaluate(_recoilCurves->rotationSpring) : Engine::Vector3{0};
}
