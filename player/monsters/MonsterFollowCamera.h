#pragma once
// The third-person camera behind a playable monster: Look (mouse, gamepad stick, on-screen look pad) orbits
// it round a pivot above the body, pitch held within limits; a sphere cast from the pivot pulls it in front
// of walls at once and it eases back out when the way is clear. The pivot follows the body smoothly. Heavy
// bodies get a little bob while they walk and a dip of the view when they land.
//
// Sits on the camera's own object (a child of the body, so it shows and hides with it) and places it in the
// world after the body moved each frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/input/Curve.h"
#include "engine/physics/Layers.h"

namespace Engine {
class Transform;
}
class MonsterMovement;

class MonsterFollowCamera : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(MonsterFollowCamera, Engine::Behaviour)
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnAfterFrame() override;

    /// Orbit angles, degrees: yaw about the vertical (0 looks along +z), pitch positive looking down.
    float Yaw() const { return _yaw; }
    float Pitch() const { return _pitch; }
    void SetOrbit(float yaw, float pitch);
    /// Distance from the pivot the camera stands at now (less than authored while a wall is in the way).
    float CurrentDistance() const { return _currentDistance; }
    float Distance() const { return _distance; }
    /// The point above the body it orbits, as smoothed.
    const Engine::Vector3& Pivot() const { return _pivot; }
    /// The look input of a frame shaped into degrees per second (curve, multiplier, stored sensitivity).
    Engine::Vector2 ShapeLook(Engine::Vector2 input) const;

private:
    Engine::Transform* Target() const;
    void OnLanded(float speed);
    void SnapToTarget();

    Engine::Ref<Engine::Transform> _target;  // the body; its parent's transform when empty
    Engine::Ref<MonsterMovement> _movement;  // for the bob and the landing dip; none: neither
    float _pivotHeight = 1.6f;
    float _distance = 4.5f;
    float _minDistance = 0.5f;
    float _collisionRadius = 0.25f;
    Engine::Physics::LayerMask _collisionMask = Engine::Physics::LayerBit(0);  // what pulls the camera in
    Engine::Vector2 _pitchClamp{-35, 70};
    float _startPitch = 12;
    float _followSharpness = 14;  // 1/s: how fast the pivot catches up with the body
    float _returnSharpness = 4;   // 1/s: how fast the camera eases back out after a wall
    Engine::Input::Curve _lookEase = Engine::Input::Curve::Linear(0, 0, 1, 1);
    float _inputScale = 100;
    float _lookMulti = 1200;     // degrees per second at full input
    float _bobHeight = 0;        // metres at full walking speed
    float _bobFrequency = 1.6f;  // bobs per metre-second of walking speed
    float _landingDip = 0;       // metres per m/s of landing speed
    float _maxLandingDip = 0.5f;

    float _yaw = 0;
    float _pitch = 0;
    float _currentDistance = 0;
    Engine::Vector3 _pivot{0, 0, 0};
    bool _placed = false;
    float _bobPhase = 0;
    float _dip = 0;  // current downward offset from a landing
    float _dipVelocity = 0;
};
