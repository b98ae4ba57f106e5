/*
 * Places the camera behind a body once the frame's movement is done: look input turns the orbit,
 * the pivot eases after the body, and a cast back from the pivot decides how far away the camera
 * may stand. Orbit, pivot and distance carry over from frame to frame, so the first frame after
 * enabling snaps them to the body. The movement component supplies the speed for the bob and the
 * landings for the dip, and steers by this camera's yaw in return.
 */
#include "player/monsters/MonsterFollowCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/behaviours/Queries.h"
#include "frame/PlayerData.h"
#include "player/monsters/MonsterMovement.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(MonsterFollowCamera) {
    using C = MonsterFollowCamera;
    t.Field("_target", &C::_target)
        .Field("_movement", &C::_movement)
        .Field("_pivotHeight", &C::_pivotHeight)
        .Count("_distance", &C::_distance)
        .Count("_minDistance", &C::_minDistance)
        .Count("_collisionRadius", &C::_collisionRadius)
        .Field("_collisionMask", &C::_collisionMask)
        .Field("_pitchClamp", &C::_pitchClamp)
        .Field("_startPitch", &C::_startPitch)
        .Count("_followSharpness", &C::_followSharpness)
        .Count("_returnSharpness", &C::_returnSharpness)
        .Field("_lookEase", &C::_lookEase)
        .Count("_inputScale", &C::_inputScale)
        .Field("_lookMulti", &C::_lookMulti)
        .Count("_bobHeight", &C::_bobHeight)
        .Count("_bobFrequency", &C::_bobFrequency)
        .Count("_landingDip", &C::_landingDip)
        .Count("_maxLandingDip", &C::_maxLandingDip);
}

namespace {

/// Share of the remaining gap closed in `dt` at `sharpness` per second, the same at any frame rate.
float Blend(float sharpness, float dt) {
    // At sharpness 14 and 60 frames a second this is 1 - exp(-0.233), about 0.21 of the gap. A dt
    // of 0 gives 0, so a paused game moves nothing.
    return 1.0f - std::exp(-sharpness * dt);
}

}  // namespace

Engine::Transform* MonsterFollowCamera::Target() const {
    if (Engine::Transform* t = _target.Get()) return t;
    return GetTransform().Parent();
}

void MonsterFollowCamera::OnEnable() {
    if (MonsterMovement* movement = _movement.Get())
        movement->Landed.Subscribe<&MonsterFollowCamera::OnLanded>(this);
    _placed = false;  // shown again: start behind the body, not swinging in from where it was hidden
}

void MonsterFollowCamera::OnDisable() {
    // Pairs with OnEnable, so that hiding and showing the camera does not leave it subscribed
    // twice.
    if (MonsterMovement* movement = _movement.Get())
        movement->Landed.Unsubscribe<&MonsterFollowCamera::OnLanded>(this);
}

void MonsterFollowCamera::SetOrbit(float yaw, float pitch) {
    // Keeps the angle from growing without end and losing precision. The sign stays: 370 becomes
    // 10 and -370 becomes -10.
    _yaw = std::fmod(yaw, 360.0f);
    _pitch = std::clamp(pitch, _pitchClamp.x, _pitchClamp.y);
}

Engine::Vector2 MonsterFollowCamera::ShapeLook(Engine::Vector2 input) const {
    auto shape = [&](float a) {
        // Each axis is cut off at 100 before scaling. With the default scale of 100 and straight
        // curve, an input of 50 gives 0.5 * 1200 = 600 degrees per second before sensitivity. Only
        // a scale below 100 gets past the curve's end: at 50, an input of 100 gives t = 2 and
        // 2400.
        const float t = std::min(std::abs(a), 100.0f) / std::max(_inputScale, 1e-6f);
        float e = _lookEase.Evaluate(std::min(t, 1.0f)) * _lookMulti;
        if (t > 1) e *= t;  // past the end of the curve it keeps growing
        return a < 0 ? -e : e;
    };
    return Engine::Vector2{shape(input.x), shape(input.y)} * PlayerData::LookSense();
}

void MonsterFollowCamera::SnapToTarget() {
    const Engine::Transform* target = Target();
    if (!target) return;
    _pivot = target->Position() + Engine::Vector3(0, _pivotHeight, 0);
    SetOrbit(target->EulerAngles().y, _startPitch);
    _currentDistance = _distance;
    _bobPhase = _dip = _dipVelocity = 0;
    _placed = true;
}

// The cap applies before the factor of 12: with a _landingDip of 0.05, landing at 6 m/s kicks by
// 0.3 * 12 = 3.6 m/s, and the default cap of 0.5 allows at most 6 m/s per landing.
void MonsterFollowCamera::OnLanded(float speed) {
    // A kick downward that springs back: the heavier the fall, the deeper.
    _dipVelocity -= std::min(speed * _landingDip, _maxLandingDip) * 12.0f;
}

void MonsterFollowCamera::OnAfterFrame() {
    const Engine::Transform* target = Target();
    if (!target) return;
    if (!_placed) SnapToTarget();
    const float dt = Engine::Time::DeltaTime();

    // The view turns while the game runs; a paused game holds it.
    if (dt > 0) {
        Engine::Vector2 look{0, 0};
        if (const Engine::Input::Action* action = Engine::Input::FindAction("Player/Look"))
            look = action->ReadValue<Engine::Vector2>();
        const Engine::Vector2 turn = ShapeLook(look) * dt;
        // Pitch is positive looking down, so a positive look y is subtracted to raise the view.
        SetOrbit(_yaw + turn.x, _pitch - turn.y);
    }

    const Engine::Vector3 wantedPivot = target->Position() + Engine::Vector3(0, _pivotHeight, 0);
    _pivot += (wantedPivot - _pivot) * Blend(_followSharpness, dt);

    // Bob while walking, and the landing's dip as a damped spring.
    Engine::Vector3 offset{0, 0, 0};
    if (const MonsterMovement* movement = _movement.Get(); movement && _bobHeight > 0) {
        const Engine::Vector3 v = movement->Velocity();
        const float speed = movement->IsGrounded() ? glm::length(Engine::Vector3(v.x, 0, v.z)) : 0.0f;
        // With the default speeds, running at 9 against a walk of 6 just reaches the 1.5 cap. The
        // floor of 0.1 avoids dividing by a zero walk speed.
        const float share = std::min(speed / std::max(movement->WalkSpeed(), 0.1f), 1.5f);
        // The phase counts cycles and grows with distance, not time: 1.6 per metre at 6 m/s is 9.6
        // cycles a second. In the air the speed is 0, so the bob stops.
        _bobPhase += dt * _bobFrequency * speed;
        offset.y += std::sin(_bobPhase * 6.2831853f) * _bobHeight * share;
    }
    // Damping of 14 is below the critical 2 * sqrt(120), about 21.9, so the view rises slightly
    // past rest before it settles. The velocity is stepped before the position, which keeps the
    // spring steadier.
    _dipVelocity += (-_dip * 120.0f - _dipVelocity * 14.0f) * dt;
    _dip += _dipVelocity * dt;
    offset.y += _dip;

    const Engine::Quaternion rotation = Engine::Math::Euler({_pitch, _yaw, 0});
    const Engine::Vector3 back = rotation * -Engine::Math::Forward();
    float reach = _distance;
    // A sphere stops short of the wall by its radius where a thin ray would let the camera touch
    // it. A hit at 0.2 still leaves the default minimum of 0.5.
    if (auto hit = Engine::Physics::SphereCast(_pivot, _collisionRadius, back, _distance, _collisionMask,
                                               Engine::Physics::TriggerHandling::Ignore))
        reach = std::max(hit->distance, _minDistance);
    // In front of a wall at once; back out gently once it is gone.
    _currentDistance = reach < _currentDistance
                           ? reach
                           : _currentDistance + (reach - _currentDistance) * Blend(_returnSharpness, dt);

    GetTransform().SetPositionAndRotation(_pivot + back * _currentDistance + offset, rotation);
}
