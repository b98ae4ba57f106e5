#pragma once
// A target on a hinge: once hit it falls back, stays down a while, then rises and can be hit again.
// Whatever hits it only raises `isHit`; the target does the rest.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {
class Transform;
}

namespace Engine::Kit {

class ShootingTarget : public Behaviour {
    ENGINE_BEHAVIOUR(ShootingTarget, Behaviour)
public:
    /// Set by hits; cleared by the target once it is back up.
    bool isHit = false;

    void OnStart() override;
    void OnFrame() override;
    /// How far it has fallen, degrees (0: up).
    float FallenAngle() const { return _angle; }

private:
    Transform& Pivot();

    /// What tips over; none: this object.
    Ref<Transform> _pivot;
    /// Tilt when down, degrees about the pivot's own x axis (negative falls back).
    float _downAngle = -90;
    /// Degrees per second going down and coming up.
    float _turnSpeed = 360;
    /// Seconds it stays down before rising.
    float _riseDelay = 2;

    Quaternion _upRotation{1, 0, 0, 0};
    float _angle = 0;
    float _downFor = 0;
};

}  // namespace Engine::Kit
