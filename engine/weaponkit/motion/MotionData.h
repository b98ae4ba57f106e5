#pragma once
// Authored data of the procedural first-person motions: springs' settings, curve sets keyed by time or by
// input, the feel presets with their four stances, and each weapon's animation data (offsets, lowering,
// recoil, leaning). Everything here is plain reflected data, read by the motion layers every frame.
#include "engine/core/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/input/Curve.h"

#include <cstdint>
#include <vector>

namespace Engine::Kit {

/// Which transform a motion layer moves.
enum class MotionType : uint8_t { Camera = 0, Item = 1 };

/// How a damped spring chases its end value.
struct SpringSettings {
    ENGINE_RECORD(SpringSettings)
public:
    float damping = 15;
    float stiffness = 150;
    float mass = 1;
    float speed = 1;
};

/// Three location curves and three rotation curves, each trio with its multiplier and spring settings.
/// A trio counts only when it holds exactly three curves (x, y, z); otherwise it evaluates to zero.
struct CurveSet {
    ENGINE_RECORD(CurveSet)
public:
    std::vector<Input::Curve> locationCurves;
    float locationMultiplier = 1;
    SpringSettings locationSpring;
    std::vector<Input::Curve> rotationCurves;
    float rotationMultiplier = 1;
    SpringSettings rotationSpring;

    Vector3 EvaluateLocation(float t) const;
    Vector3 EvaluateRotation(float t) const;
    /// The largest key count among the six curves (jumping curves read it as seconds).
    size_t LargestKeyCount() const;
};

/// A stance's resting offset of the camera or the item.
struct OffsetRecord {
    ENGINE_RECORD(OffsetRecord)
public:
    Vector3 location{0};
    SpringSettings locationSpring;
    Vector3 rotation{0};
    SpringSettings rotationSpring;
};

/// Sway along one input direction.
struct SwayDirection {
    ENGINE_RECORD(SwayDirection)
public:
    float locationMultiplier = 1;
    std::vector<Input::Curve> locationCurves;
    float rotationMultiplier = 1;
    std::vector<Input::Curve> rotationCurves;

    /// The location / rotation trio at `t` (zero unless it holds exactly three curves), not yet multiplied.
    Vector3 EvaluateLocation(float t) const;
    Vector3 EvaluateRotation(float t) const;
};

struct SwayRecord {
    ENGINE_RECORD(SwayRecord)
public:
    SwayDirection lookHorizontal, lookVertical, movementHorizontal, movementVertical;
    SpringSettings spring;  // both springs
};

/// One stance (standing, crouching, aiming, running) of a feel.
struct FeelState {
    ENGINE_RECORD(FeelState)
public:
    OffsetRecord offset;
    SwayRecord sway;
    CurveSet jumping, falling, landing;
};

/// The stance a feel's state is chosen by.
enum class Stance : uint8_t { Standing, Crouching, Aiming, Running };

/// Running wins over aiming, aiming over crouching; otherwise standing.
inline Stance ChooseStance(bool running, bool aiming, bool crouching) {
    if (running) return Stance::Running;
    if (aiming) return Stance::Aiming;
    if (crouching) return Stance::Crouching;
    return Stance::Standing;
}

struct Feel {
    ENGINE_RECORD(Feel)
public:
    FeelState standing, crouching, aiming, running;

    const FeelState& State(Stance stance) const {
        switch (stance) {
            case Stance::Running:
                return running;
            case Stance::Aiming:
                return aiming;
            case Stance::Crouching:
                return crouching;
            case Stance::Standing:
                break;
        }
        return standing;
    }
};

/// The camera's and the item's feel, held by the rig's feel manager.
class FeelPreset : public DataAsset {
    ENGINE_DATA_ASSET(FeelPreset, DataAsset)
public:
    Feel camera;
    Feel item;

    const Feel& Get(MotionType type) const { return type == MotionType::Camera ? camera : item; }
};

/// Item offsets per stance, plus the offset an action (reload, inspect) blends in by the animator's
/// "Alpha Action Offset".
struct ItemOffsets {
    ENGINE_RECORD(ItemOffsets)
public:
    Vector3 standingLocation{0}, standingRotation{0};
    Vector3 aimingLocation{0}, aimingRotation{0};
    Vector3 runningLocation{0}, runningRotation{0};
    Vector3 crouchingLocation{0}, crouchingRotation{0};
    Vector3 actionLocation{0}, actionRotation{0};
};

struct LowerData {
    ENGINE_RECORD(LowerData)
public:
    SpringSettings spring;
    Vector3 locationOffset{0};
    Vector3 rotationOffset{0};
};

/// Recoil of one motion type, keyed by the shot number of the burst.
struct RecoilData {
    ENGINE_RECORD(RecoilData)
public:
    float standingMultiplier = 1;
    CurveSet standing;
    float aimingMultiplier = 1;
    CurveSet aiming;
};

struct LeaningData {
    ENGINE_RECORD(LeaningData)
public:
    CurveSet itemAiming, itemStanding, cameraAiming, cameraStanding;
};

/// Everything a weapon tells the motion layers.
class WeaponAnimationData : public DataAsset {
    ENGINE_DATA_ASSET(WeaponAnimationData, DataAsset)
public:
    ItemOffsets itemOffsets;
    LowerData lowering;
    RecoilData recoilCamera;
    RecoilData recoilItem;
    LeaningData leaning;

    const RecoilData& Recoil(MotionType type) const {
        return type == MotionType::Camera ? recoilCamera : recoilItem;
    }
};

}  // namespace Engine::Kit
