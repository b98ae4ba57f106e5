/*
 * Turns the animator's lean value into spring targets through the equipped weapon's leaning
 * curves. Tick picks one of four curve sets, by motion type and by whether the character aims, and
 * samples it; the getters then evaluate the springs with that same set's spring settings. Both
 * sides share _leaningCurves, which is null until a Tick finds weapon data.
 */
#include "player/motions/LeaningMotion.h"

#include "player/motions/KitMotionLayerFields.h"

namespace {

using Reference = KitMotionLayer::Reference;
// The kit pieces it reads, in the order a missing one is told.
constexpr Reference Takes[] = {Reference::InventoryBehaviour, Reference::CharacterBehaviour,
                               Reference::CharacterAnimator};

}  // namespace

ENGINE_REGISTER(LeaningMotion) {
    ReflectReferences(t, Takes);
}

void LeaningMotion::Tick() {
    if (!ReferencesSet(Takes)) return;

    const Engine::Kit::WeaponAnimationData* data = EquippedAnimationData(*_inventoryBehaviour);
    if (!data) {
        // With the pointer cleared both getters return zero at once instead of easing back, and
        // they no longer read curves of a weapon that is not equipped.
        _leaningCurves = nullptr;
        SetTargets(Engine::Vector3{0}, Engine::Vector3{0});
        return;
    }
    const Engine::Kit::LeaningData& leaning = data->leaning;
    const bool aiming = _characterBehaviour->IsAiming();
    if (_motionType == Engine::Kit::MotionType::Item)
        _leaningCurves = aiming ? &leaning.itemAiming : &leaning.itemStanding;
    else
        _leaningCurves = aiming ? &leaning.cameraAiming : &leaning.cameraStanding;

    const float input = _characterAnimator->GetFloat("Leaning Input");
    SetTargets(_leaningCurves->EvaluateLocation(input) * _leaningCurves->locationMultiplier,
               _leaningCurves->EvaluateRotation(input) * _leaningCurves->rotationMultiplier);
}

Engine::Vector3 LeaningMotion::GetLocation() {
    return _leaningCurves ? _springLocation.Evaluate(_leaningCurves->locationSpring) : Engine::Vector3{0};
}

Engine::Vector3 LeaningMotion::GetEulerAngles() {
    return _leaningCurves ? _springRotation.Evaluate(_leaningCurves->rotationSpring) : Engine::Vector3{0};
}
