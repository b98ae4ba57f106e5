#pragma once
// How a playable monster body walks: the "Player" map's Move, Run and Jump actions (keys, gamepad and the
// on-screen stick and jump button alike) push its capsule controller relative to where its follow camera
// looks; the body turns toward where it goes, jumps, falls under gravity, and climbs steps and slopes as far
// as the capsule allows. Landings are announced (camera shake, thud) and footsteps play while it walks.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace Engine {
namespace Physics {
class CharacterController;
}
namespace Audio {
class AudioSource;
class ClipAsset;
}  // namespace Audio
}  // namespace Engine

class MonsterFollowCamera;

class MonsterMovement : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(MonsterMovement, Engine::Behaviour)
public:
    /// Raised when the body touches down after a fall, with the downward speed it hit the ground at (m/s).
    Engine::Event<float> Landed;

    void OnEnable() override;
    void OnFrame() override;

    bool IsGrounded() const { return _grounded; }
    /// Velocity of the last frame's move, as travelled.
    const Engine::Vector3& Velocity() const { return _moved; }
    float WalkSpeed() const { return _walkSpeed; }
    float RunSpeed() const { return _runSpeed; }
    /// The direction (degrees about the vertical) the stick's "up" walks toward: the camera's yaw, or the
    /// body's own without a camera.
    float MoveYaw() const;
    int Steps() const { return _steps; }

private:
    Engine::Physics::CharacterController* Controller();
    Engine::Vector3 DesiredVelocity() const;
    void TurnToward(const Engine::Vector3& direction, float dt);
    void Footsteps(float dt, bool landed);

    Engine::Ref<MonsterFollowCamera> _view;
    float _walkSpeed = 6;
    float _runSpeed = 9;
    float _acceleration = 40;     // m/s² toward the wanted speed on the ground
    float _airAcceleration = 10;  // and in the air
    float _turnSpeed = 540;       // degrees per second toward the move direction
    float _jumpHeight = 1.2f;
    float _gravity = 20;
    float _landingSpeed = 4;     // falls slower than this land silently
    float _stepDistance = 2.2f;  // metres between footsteps
    Engine::Audio::ClipAsset* _footstepClip = nullptr;
    Engine::Audio::ClipAsset* _landingClip = nullptr;

    Engine::Ref<Engine::Physics::CharacterController> _controller;
    Engine::Ref<Engine::Audio::AudioSource> _audio;
    Engine::Vector3 _velocity{0, 0, 0};
    Engine::Vector3 _moved{0, 0, 0};
    bool _grounded = false;
    bool _toldNoController = false;
    float _walkedSinceStep = 0;
    int _steps = 0;
};
