/*
 * Turns look and movement input into a sway of the camera or the item. Tick limits both inputs,
 * finds the stance's feel state, samples four curve sets and sets their scaled sum as the spring
 * targets. The getters evaluate both springs with the one spring setting in that state's sway
 * record, and return zero while _feelState is null.
 */
#include "player/motions/SwayMotion.h"

#include "player/motions/KitMotionLayerFields.h"

namespace {

using Reference = KitMotionLayer::Reference;
// The kit pieces it reads, in the order a missing one is told.
constexpr Reference Takes[] = {Reference::FeelManager, Reference::CharacterBehaviour,
                               Reference::InventoryBehaviour, Reference::CharacterAnimator};

}  // namespace

ENGINE_REGISTER(SwayMotion) {
    ReflectReferences(t, Takes);
}

namespace {

// A stick pushed into a corner reads as one at the edge.
Engine::Vector2 AtMostUnit(Engine::Vector2 v) {
    // Only longer vectors are normalized, so a zero input never causes a division by zero. (1, 1)
    // has squared length 2 and becomes about (0.71, 0.71); (0.3, 0.4) has 0.25 and passes
    // unchanged.
    return glm::dot(v, v) > 1 ? glm::normalize(v) : v;
}

}  // namespace

void SwayMotion::Tick() {
    if (!ReferencesSet(Takes)) return;

    const Engine::Vector2 look = AtMostUnit(_characterBehaviour->GetInputLook());
    const Engine::Vector2 move = AtMostUnit(_characterBehaviour->GetInputMovement());

    const Engine::Kit::FeelPreset* preset = _feelManager->GetPreset();
    if (!preset) {
        _feelState = nullptr;
        return;
    }
    _feelState = &preset->Get(_motionType).State(ReadStance(*_characterAnimator));

    const Engine::Kit::ScopeBehaviour* scope = EquippedScope(*_inventoryBehaviour);
    // A weapon without a scope sways at full strength, where OffsetMotion would skip its update.
    const float multiplier = scope ? scope->GetSwayMultiplier() : 1.0f;

    const Engine::Kit::SwayRecord& sway = _feelState->sway;
    // Each axis has its own curves and multiplier, and the four results simply add up; an axis at
    // 0 still contributes whatever its curve holds there.
    const Engine::Vector3 location =
        sway.lookHorizontal.EvaluateLocation(look.x) * sway.lookHorizontal.locationMultiplier +
        sway.movementHorizontal.EvaluateLocation(move.x) * sway.movementHorizontal.locationMultiplier +
        sway.lookVertical.EvaluateLocation(look.y) * sway.lookVertical.locationMultiplier +
        sway.movementVertical.EvaluateLocation(move.y) * sway.movementVertical.locationMultiplier;
    const Engine::Vector3 rotation =
        sway.lookHorizontal.EvaluateRotation(look.x) * sway.lookHorizontal.rotationMultiplier +
        sway.movementHorizontal.EvaluateRotation(move.x) * sway.movementHorizontal.rotationMultiplier +
        sway.lookVertical.EvaluateRotation(look.y) * sway.lookVertical.rotationMultiplier +
        sway.movementVertical.EvaluateRotation(move.y) * sway.movementVertical.rotationMultiplier;
    SetTargets(location * multiplier, rotation * multiplier);
}

Engine::Vector3 SwayMotion::GetLocation() {
    return _feelState ? _springLocation.Evaluate(_feelState->sway.spring) : Engine::Vector3{0};
}

Engine::Vector3 SwayMotion::GetEulerAngles() {
    return _feelState ? _springRotation.Evaluate(_feelState->sway.spring) : Engine::Vector3{0};
}
