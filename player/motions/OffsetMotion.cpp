/*
 * Adds up the resting pose of the camera or the item for the current stance. Tick sums the feel
 * preset's offset, the weapon's offset for that stance and a weighted action offset, and hands the
 * total to the springs. The getters ease towards it with the spring settings of the kept
 * _feelState, so they return zero until a Tick has got that far.
 */
#include "player/motions/OffsetMotion.h"

#include "player/motions/KitMotionLayerFields.h"

namespace {

using Reference = KitMotionLayer::Reference;
// The kit pieces it reads, in the order a missing one is told.
constexpr Reference Takes[] = {Reference::FeelManager, Reference::CharacterAnimator,
                               Reference::CharacterBehaviour, Reference::InventoryBehaviour};

}  // namespace

ENGINE_REGISTER(OffsetMotion) {
    ReflectReferences(t, Takes);
}

void OffsetMotion::Tick() {
    if (!ReferencesSet(Takes)) return;

    // Without any of these there is nothing to rest at: the springs keep their targets.
    const Engine::Kit::FeelPreset* preset = _feelManager->GetPreset();
    const Engine::Kit::WeaponAnimationData* data = EquippedAnimationData(*_inventoryBehaviour);
    const Engine::Kit::ScopeBehaviour* scope = EquippedScope(*_inventoryBehaviour);
    // A scope is required in every stance, though only aiming reads it. _feelState stays as well,
    // so the getters go on easing with the last stance's settings.
    if (!preset || !data || !scope) return;

    const Engine::Kit::Stance stance = ReadStance(*_characterAnimator);
    _feelState = &preset->Get(_motionType).State(stance);

    const Engine::Kit::ItemOffsets& offsets = data->itemOffsets;
    // Standing is the starting value, which is why its case below changes nothing.
    Engine::Vector3 stanceLocation = offsets.standingLocation;
    Engine::Vector3 stanceRotation = offsets.standingRotation;
    switch (stance) {
        case Engine::Kit::Stance::Running:
            stanceLocation = offsets.runningLocation;
            stanceRotation = offsets.runningRotation;
            break;
        case Engine::Kit::Stance::Aiming:
            stanceLocation = offsets.aimingLocation + scope->GetOffsetAimingLocation();
            stanceRotation = offsets.aimingRotation + scope->GetOffsetAimingRotation();
            break;
        case Engine::Kit::Stance::Crouching:
            stanceLocation = offsets.crouchingLocation;
            stanceRotation = offsets.crouchingRotation;
            break;
        case Engine::Kit::Stance::Standing:
            break;
    }

    // Weight of the action offset: at 0 it adds nothing, at 0.5 half of actionLocation and
    // actionRotation, at 1 the whole.
    const float action = _characterAnimator->GetFloat("Alpha Action Offset");
    SetTargets(_feelState->offset.location + stanceLocation + offsets.actionLocation * action,
               _feelState->offset.rotation + stanceRotation + offsets.actionRotation * action);
}

Engine::Vector3 OffsetMotion::GetLocation() {
    return _feelState ? _springLocation.Evaluate(_feelState->offset.locationSpring) : Engine::Vector3{0};
}

Engine::Vector3 OffsetMotion::GetEulerAngles() {
    return _feelState ? _springRotation.Evaluate(_feelState->offset.rotationSpring) : Engine::Vector3{0};
}
