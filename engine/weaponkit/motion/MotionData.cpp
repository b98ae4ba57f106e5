/*
 * Describes the motion settings to reflection and evaluates their curves. Small records such as
 * springs, curve sets and offsets are registered first, then the larger ones that group them, up
 * to the feel preset and a weapon's animation data. The evaluators for sway and curve sets share
 * one helper that turns three curves into a vector. They hold no state, so the same settings can
 * serve several layers at once.
 */
#include "engine/weaponkit/motion/MotionData.h"

#include "engine/core/ReflectImpl.h"

#include <algorithm>

// The numbers are written by hand and have to agree with the enum's values; a new motion type
// needs an entry here too.
ENGINE_ENUM(Engine::Kit::MotionType, {{"Camera", 0}, {"Item", 1}})

ENGINE_REGISTER(Engine::Kit::SpringSettings) {
    t.Field("damping", &Engine::Kit::SpringSettings::damping)
        .Field("stiffness", &Engine::Kit::SpringSettings::stiffness)
        .Field("mass", &Engine::Kit::SpringSettings::mass)
        .Field("speed", &Engine::Kit::SpringSettings::speed);
}

// Location and rotation each have their own curves, multiplier and spring, so one can be tuned
// without the other.
ENGINE_REGISTER(Engine::Kit::CurveSet) {
    using S = Engine::Kit::CurveSet;
    t.Field("locationCurves", &S::locationCurves)
        .Field("locationMultiplier", &S::locationMultiplier)
        .Field("locationSpring", &S::locationSpring)
        .Field("rotationCurves", &S::rotationCurves)
        .Field("rotationMultiplier", &S::rotationMultiplier)
        .Field("rotationSpring", &S::rotationSpring);
}

// A fixed offset for location and rotation, each with its own spring, and no curves or
// multipliers.
ENGINE_REGISTER(Engine::Kit::OffsetRecord) {
    using S = Engine::Kit::OffsetRecord;
    t.Field("location", &S::location)
        .Field("locationSpring", &S::locationSpring)
        .Field("rotation", &S::rotation)
        .Field("rotationSpring", &S::rotationSpring);
}

// Carries no spring of its own; SwayRecord registers a single one beside its four directions.
ENGINE_REGISTER(Engine::Kit::SwayDirection) {
    using S = Engine::Kit::SwayDirection;
    t.Field("locationMultiplier", &S::locationMultiplier)
        .Field("locationCurves", &S::locationCurves)
        .Field("rotationMultiplier", &S::rotationMultiplier)
        .Field("rotationCurves", &S::rotationCurves);
}

ENGINE_REGISTER(Engine::Kit::SwayRecord) {
    using S = Engine::Kit::SwayRecord;
    t.Field("lookHorizontal", &S::lookHorizontal)
        .Field("lookVertical", &S::lookVertical)
        .Field("movementHorizontal", &S::movementHorizontal)
        .Field("movementVertical", &S::movementVertical)
        .Field("spring", &S::spring);
}

// Groups what one stance needs: its resting offset, its sway, and separate entries for jumping,
// falling and landing.
ENGINE_REGISTER(Engine::Kit::FeelState) {
    using S = Engine::Kit::FeelState;
    t.Field("offset", &S::offset)
        .Field("sway", &S::sway)
        .Field("jumping", &S::jumping)
        .Field("falling", &S::falling)
        .Field("landing", &S::landing);
}

ENGINE_REGISTER(Engine::Kit::Feel) {
    using S = Engine::Kit::Feel;
    t.Field("standing", &S::standing)
        .Field("crouching", &S::crouching)
        .Field("aiming", &S::aiming)
        .Field("running", &S::running);
}

// The two halves mirror the two motion types, camera and item.
ENGINE_REGISTER(Engine::Kit::FeelPreset) {
    t.Field("camera", &Engine::Kit::FeelPreset::camera).Field("item", &Engine::Kit::FeelPreset::item);
}

// Plain location and rotation pairs per stance, plus one for actions. Unlike OffsetRecord, no
// springs are registered here.
ENGINE_REGISTER(Engine::Kit::ItemOffsets) {
    using S = Engine::Kit::ItemOffsets;
    t.Field("standingLocation", &S::standingLocation)
        .Field("standingRotation", &S::standingRotation)
        .Field("aimingLocation", &S::aimingLocation)
        .Field("aimingRotation", &S::aimingRotation)
        .Field("runningLocation", &S::runningLocation)
        .Field("runningRotation", &S::runningRotation)
        .Field("crouchingLocation", &S::crouchingLocation)
        .Field("crouchingRotation", &S::crouchingRotation)
        .Field("actionLocation", &S::actionLocation)
        .Field("actionRotation", &S::actionRotation);
}

// One spring is registered for both offsets, so location and rotation have no separate tuning.
ENGINE_REGISTER(Engine::Kit::LowerData) {
    using S = Engine::Kit::LowerData;
    t.Field("spring", &S::spring)
        .Field("locationOffset", &S::locationOffset)
        .Field("rotationOffset", &S::rotationOffset);
}

// Only standing and aiming have entries, each with its own multiplier; there is none for crouching
// or running.
ENGINE_REGISTER(Engine::Kit::RecoilData) {
    using S = Engine::Kit::RecoilData;
    t.Field("standingMultiplier", &S::standingMultiplier)
        .Field("standing", &S::standing)
        .Field("aimingMultiplier", &S::aimingMultiplier)
        .Field("aiming", &S::aiming);
}

ENGINE_REGISTER(Engine::Kit::LeaningData) {
    using S = Engine::Kit::LeaningData;
    t.Field("itemAiming", &S::itemAiming)
        .Field("itemStanding", &S::itemStanding)
        .Field("cameraAiming", &S::cameraAiming)
        .Field("cameraStanding", &S::cameraStanding);
}

// Weapon holds a pointer to one of these. Recoil is split into camera and item parts, whereas
// leaning keeps both in one record.
ENGINE_REGISTER(Engine::Kit::WeaponAnimationData) {
    using S = Engine::Kit::WeaponAnimationData;
    t.Field("itemOffsets", &S::itemOffsets)
        .Field("lowering", &S::lowering)
        .Field("recoilCamera", &S::recoilCamera)
        .Field("recoilItem", &S::recoilItem)
        .Field("leaning", &S::leaning);
}

namespace Engine::Kit {
namespace {

// The curves give x, y and z in that order, all sampled at the same t. Any other count gives zero
// for the whole vector: an empty list means no motion, and two curves do not move just x and y.
Vector3 EvaluateTrio(const std::vector<Input::Curve>& curves, float t) {
    if (curves.size() != 3) return Vector3{0};
    return {curves[0].Evaluate(t), curves[1].Evaluate(t), curves[2].Evaluate(t)};
}

}  // namespace

// Returns the bare curve values; locationMultiplier is not applied here. The same holds for the
// rotation and for both CurveSet evaluators.
Vector3 SwayDirection::EvaluateLocation(float t) const {
    return EvaluateTrio(locationCurves, t);
}

Vector3 SwayDirection::EvaluateRotation(float t) const {
    return EvaluateTrio(rotationCurves, t);
}

Vector3 CurveSet::EvaluateLocation(float t) const {
    return EvaluateTrio(locationCurves, t);
}

Vector3 CurveSet::EvaluateRotation(float t) const {
    return EvaluateTrio(rotationCurves, t);
}

// Looks through location and rotation curves together: key counts of 2, 3, 2 and 5, 1, 1 give 5.
// It is 0 when both lists are empty. Lists without exactly three curves are counted too, although
// they evaluate to zero.
size_t CurveSet::LargestKeyCount() const {
    size_t largest = 0;
    for (const auto* curves : {&locationCurves, &rotationCurves})
        for (const Input::Curve& c : *curves)
            largest = std::max(largest, c.KeyCount());
    return largest;
}

}  // namespace Engine::Kit
