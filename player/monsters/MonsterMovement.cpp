/*
 * Walks a player-controlled body: each frame it eases the horizontal velocity toward what the
 * stick asks for, adds jump and gravity, lets the character controller make the move, and corrects
 * itself by the result. _velocity is the intended motion carried into the next frame, while _moved
 * is what was really travelled, used by the footsteps and the camera's bob. Turning, sounds and
 * the Landed event come last, so listeners see the finished state of the frame.
 */
#include "player/monsters/MonsterMovement.h"

#include "engine/audio/behaviours/AudioSource.h"
#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/behaviours/CharacterController.h"
#include "player/monsters/MonsterFollowCamera.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(MonsterMovement) {
    using M = MonsterMovement;
    t.Field("_view", &M::_view)
        .Count("_walkSpeed", &M::_walkSpeed)
        .Count("_runSpeed", &M::_runSpeed)
        .Count("_acceleration", &M::_acceleration)
        .Count("_airAcceleration", &M::_airAcceleration)
        .Count("_turnSpeed", &M::_turnSpeed)
        .Count("_jumpHeight", &M::_jumpHeight)
        .Count("_gravity", &M::_gravity)
        .Count("_landingSpeed", &M::_landingSpeed)
        .Count("_stepDistance", &M::_stepDistance)
        .Field("_footstepClip", &M::_footstepClip)
        .Field("_landingClip", &M::_landingClip);
}

namespace {

Engine::Input::Action* PlayerAction(const char* name) {
    return Engine::Input::FindAction(std::string("Player/") + name);
}

// Returns the goal itself once it is within one step, so the speed settles exactly instead of
// swinging around it. At 40 m/s² and a dt of 0.02 a step is 0.8, so reaching 6 m/s from rest takes
// eight frames.
Engine::Vector3 MoveTowards(const Engine::Vector3& from, const Engine::Vector3& to, float maxStep) {
    const Engine::Vector3 gap = to - from;
    const float length = glm::length(gap);
    return length <= maxStep || length < 1e-6f ? to : from + gap / length * maxStep;
}

}  // namespace

void MonsterMovement::OnEnable() {
    // Shown again (a new battle, a revival elsewhere): no momentum carried over from before.
    _velocity = {0, 0, 0};
    _moved = {0, 0, 0};
    // The body counts as airborne until its first move finds the ground. One frame of gravity, 0.4
    // m/s at a dt of 0.02, is far below the default _landingSpeed, so standing up this way makes
    // no landing.
    _grounded = false;
}

Engine::Physics::CharacterController* MonsterMovement::Controller() {
    if (!_controller) _controller = GetBehaviour<Engine::Physics::CharacterController>();
    // The search repeats each frame until a controller is found, but the error is logged once
    // only.
    if (!_controller && !_toldNoController) {
        Engine::Log::Error("MonsterMovement on \"{}\" needs a CharacterController on the same object",
                           GetGameObject().Path());
        _toldNoController = true;
    }
    return _controller.Get();
}

float MonsterMovement::MoveYaw() const {
    if (const MonsterFollowCamera* view = _view.Get()) return view->Yaw();
    return GetTransform().EulerAngles().y;
}

Engine::Vector3 MonsterMovement::DesiredVelocity() const {
    Engine::Vector2 stick{0, 0};
    if (const Engine::Input::Action* move = PlayerAction("Move")) stick = move->ReadValue<Engine::Vector2>();
    const float amount = std::min(glm::length(stick), 1.0f);
    // Returning here also keeps the division below away from a zero length.
    if (amount < 1e-3f) return {0, 0, 0};
    // Two keys held together give (1, 1) with length 1.41, which is cut to 1 so that diagonals are
    // no faster. A stick tilted halfway keeps its 0.5 and walks at half speed.
    stick = stick / glm::length(stick) * amount;
    const Engine::Input::Action* run = PlayerAction("Run");
    const float speed = run && run->IsPressed() ? _runSpeed : _walkSpeed;
    const float yaw = glm::radians(MoveYaw());
    // At yaw 0 forward is +z and right is +x; at yaw 90 forward is +x and right is -z.
    const Engine::Vector3 forward{std::sin(yaw), 0, std::cos(yaw)};
    const Engine::Vector3 right{std::cos(yaw), 0, -std::sin(yaw)};
    return (forward * stick.y + right * stick.x) * speed;
}

void MonsterMovement::TurnToward(const Engine::Vector3& direction, float dt) {
    // With no direction asked for, the body keeps the way it faces.
    if (glm::length(Engine::Vector3(direction.x, 0, direction.z)) < 1e-3f) return;
    const float wanted = glm::degrees(std::atan2(direction.x, direction.z));
    const float current = GetTransform().EulerAngles().y;
    // Takes the shorter way round: from 350 to 10 it is 10 - 350 + 540 = 200, less 180, so a turn
    // of +20 rather than -340.
    float delta = std::fmod(wanted - current + 540.0f, 360.0f) - 180.0f;
    delta = std::clamp(delta, -_turnSpeed * dt, _turnSpeed * dt);
    GetTransform().SetEulerAngles({0, current + delta, 0});
}

void MonsterMovement::OnFrame() {
    Engine::Physics::CharacterController* controller = Controller();
    const float dt = Engine::Time::DeltaTime();
    if (!controller || dt <= 0) return;

    const Engine::Vector3 desired = DesiredVelocity();
    Engine::Vector3 horizontal{_velocity.x, 0, _velocity.z};
    horizontal = MoveTowards(horizontal, desired, (_grounded ? _acceleration : _airAcceleration) * dt);
    _velocity.x = horizontal.x;
    _velocity.z = horizontal.z;

    const Engine::Input::Action* jump = PlayerAction("Jump");
    if (_grounded && jump && jump->WasPressedThisFrame()) {
        // The launch speed that gravity uses up at exactly _jumpHeight: sqrt(2 * 20 * 1.2) is
        // about 6.9 m/s with the defaults.
        _velocity.y = std::sqrt(2.0f * _gravity * _jumpHeight);
        _grounded = false;
    }
    _velocity.y -= _gravity * dt;

    const bool wasGrounded = _grounded;
    // Taken before the move, because _velocity.y is reset on the ground before the event is raised
    // with this speed.
    const float fallSpeed = -_velocity.y;
    const Engine::Physics::CollisionFlags flags = controller->Move(_velocity * dt);
    _grounded = controller->IsGrounded();
    _moved = controller->Velocity();
    // Without this, a body that bumps a ceiling would hang there until gravity had used up its
    // upward speed.
    if (Engine::Physics::Any(flags, Engine::Physics::CollisionFlags::Above) && _velocity.y > 0)
        _velocity.y = 0;
    if (Engine::Physics::Any(flags, Engine::Physics::CollisionFlags::Sides)) {
        // What stopped the capsule sideways takes that part of the velocity away.
        _velocity.x = _moved.x;
        _velocity.z = _moved.z;
    }
    // From rest, the default 4 m/s takes a drop of 4 * 4 / (2 * 20) = 0.4 m, so small steps down
    // do not count as landings.
    const bool landed = _grounded && !wasGrounded && fallSpeed >= _landingSpeed;
    if (_grounded && _velocity.y < 0) _velocity.y = -1;  // keeps it pressed to the ground down slopes
    TurnToward(desired, dt);
    Footsteps(dt, landed);
    if (landed) Landed.Raise(fallSpeed);
}

void MonsterMovement::Footsteps(float dt, bool landed) {
    const Engine::Audio::ClipAsset* clip = nullptr;
    // A landing counts as a footstep and restarts the distance, so no ordinary step follows right
    // on top of it.
    if (landed) {
        clip = _landingClip ? _landingClip : _footstepClip;
        _walkedSinceStep = 0;
        ++_steps;
    } else if (_grounded) {
        // Uses the travelled speed, so pushing against a wall makes no steps. At 6 m/s the default
        // 2.2 m gives one about every 0.37 s.
        _walkedSinceStep += glm::length(Engine::Vector3(_moved.x, 0, _moved.z)) * dt;
        if (_walkedSinceStep < _stepDistance) return;
        _walkedSinceStep = 0;
        ++_steps;
        clip = _footstepClip;
    }
    // Reached without a clip in the air, or when none is assigned; steps are counted even if
    // silent.
    if (!clip) return;
    if (!_audio) _audio = GetBehaviour<Engine::Audio::AudioSource>();
    if (Engine::Audio::AudioSource* source = _audio.Get()) {
        source->SetClip(clip);
        source->Play();
    }
}
