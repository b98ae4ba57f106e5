/*
 * Holds the plumbing the motion layers share: names for the kit references, the check that those a
 * layer takes are set, and one call that retargets both springs. A layer's Tick goes on to its
 * curves or offsets only when ReferencesSet returns true. FieldName serves both the reflected
 * fields and the missing-reference report, so the log names a field exactly as it is registered.
 */
#include "player/motions/KitMotionLayer.h"

#include "player/motions/KitMotionLayerFields.h"

#include <array>

// Empty on purpose: each layer registers just the references it takes, through ReflectReferences.
ENGINE_REGISTER(KitMotionLayer) {}

const char* KitMotionLayer::FieldName(Reference reference) {
    switch (reference) {
        case Reference::FeelManager:
            return "feelManager";
        case Reference::CharacterAnimator:
            return "characterAnimator";
        case Reference::CharacterBehaviour:
            return "characterBehaviour";
        case Reference::InventoryBehaviour:
            return "inventoryBehaviour";
        case Reference::Movement:
            return "movementBehaviour";
        case Reference::Lower:
            return "lowerWeapon";
    }
    return "";
}

bool KitMotionLayer::IsSet(Reference reference) const {
    switch (reference) {
        case Reference::FeelManager:
            return bool(_feelManager);
        case Reference::CharacterAnimator:
            return bool(_characterAnimator);
        case Reference::CharacterBehaviour:
            return bool(_characterBehaviour);
        case Reference::InventoryBehaviour:
            return bool(_inventoryBehaviour);
        case Reference::Movement:
            return bool(_movementBehaviour);
        case Reference::Lower:
            return bool(_lowerWeapon);
    }
    return false;
}

bool KitMotionLayer::ReferencesSet(std::span<const Reference> references,
                                   std::initializer_list<MotionReferenceReport::Reference> more) {
    // Every layer takes at most all six pieces and one further condition: no allocation per frame.
    std::array<MotionReferenceReport::Reference, 8> checks;
    size_t count = 0;
    for (const Reference reference : references)
        if (count < checks.size()) checks[count++] = {FieldName(reference), IsSet(reference)};
    for (const MotionReferenceReport::Reference& extra : more)
        if (count < checks.size()) checks[count++] = extra;
    // Only the filled part is passed on. An unused slot holds an empty name and false, so it would
    // count as missing and the check could not succeed.
    return _references.Check(*this, std::span(checks.data(), count));
}

// Moves only the end values; the layer's getters evaluate the springs, with the settings of the
// data it currently plays.
void KitMotionLayer::SetTargets(Engine::Vector3 location, Engine::Vector3 eulerAngles) {
    _springLocation.UpdateEndValue(location);
    _springRotation.UpdateEndValue(eulerAngles);
}
