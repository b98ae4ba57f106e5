/*
 * Swings a pivot between its starting rotation and a tilt. `_angle` steps toward the goal that
 * `isHit` selects and is applied on top of the rotation stored in OnStart(), so errors do not
 * build up.
 */
#include "engine/weaponkit/world/ShootingTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(Engine::Kit::ShootingTarget) {
    using T = Engine::Kit::ShootingTarget;
    t.Field("isHit", &T::isHit)
        .Field("_pivot", &T::_pivot)
        .Field("_downAngle", &T::_downAngle)
        .Field("_turnSpeed", &T::_turnSpeed)
        .Field("_riseDelay", &T::_riseDelay);
}

namespace Engine::Kit {

Transform& ShootingTarget::Pivot() {
    return _pivot ? *_pivot : GetTransform();
}

void ShootingTarget::OnStart() {
    _upRotation = Pivot().LocalRotation();
}

void ShootingTarget::OnFrame() {
    const float dt = Time::DeltaTime();
    const float step = std::abs(_turnSpeed) * dt;
    const float goal = isHit ? _downAngle : 0;
    // Moves toward the goal from either side.
    _angle = _angle < goal ? std::min(_angle + step, goal) : std::max(_angle - step, goal);
    Pivot().SetLocalRotation(_upRotation * Math::Euler({_angle, 0, 0}));

    // The clamped step lands exactly on `goal`, so the comparison is reliable. Time counts only
    // when fully down.
    if (!isHit || _angle != goal) {
        _downFor = 0;
        return;
    }
    _downFor += dt;
    if (_downFor >= _riseDelay) {
        // Cleared while still down: the next frame's goal becomes 0 and the rise begins.
        isHit = false;
        _downFor = 0;
    }
}

}  // namespace Engine::Kit
