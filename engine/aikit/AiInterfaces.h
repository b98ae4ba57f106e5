#pragma once
// What the kit asks of the game: the kit's brains know nothing of sides, registries or guns. A character's
// object carries one behaviour implementing each interface; the brain finds them there.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <optional>

namespace Engine::AiKit {

/// A hostile the sensor found: who it is (handed back to the sensor to ask whether it still lives), where
/// it stands and the point to shoot at.
struct SensedTarget {
    Ref<Behaviour> who;
    Ref<Transform> body;
    Ref<Transform> aim;       // null: aim at the body, raised by `aimOffset`
    Vector3 aimOffset{0.0f};  // world offset from the body's position when there is no aim transform

    Vector3 BodyPosition() const { return body ? body->Position() : Vector3(0); }
    Vector3 AimPoint() const { return aim ? aim->Position() : BodyPosition() + aimOffset; }
};

class ITargetSensor {
public:
    virtual ~ITargetSensor() = default;
    /// The nearest living hostile of the character seen from `from`, or none.
    virtual std::optional<SensedTarget> FindNearestHostile(const Vector3& from) = 0;
    /// Whether a target found earlier still lives (false once it is gone).
    virtual bool IsAlive(const SensedTarget& target) = 0;
};

class IShooter {
public:
    virtual ~IShooter() = default;
    /// Fires at the world point (a gun between bursts or mid-burst follows the latest point asked for).
    virtual void FireAt(const Vector3& point) = 0;
    /// A burst is under way or the gun cools down.
    virtual bool IsBusy() const = 0;
    /// Ends a burst at once (the character died or its brain stopped).
    virtual void StopFiring() = 0;
};

}  // namespace Engine::AiKit
