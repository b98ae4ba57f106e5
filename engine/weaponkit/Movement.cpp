/*
 * Turns the character's input into motion of the capsule, once per frame in OnFrame. The capsule's
 * height is eased first, then the velocity is steered and pulled by gravity, then the controller
 * moves, and what it reports corrects the velocity and the ground state for the next frame. Jump
 * and Crouch only change that shared state; the motion they ask for happens in later OnFrame
 * calls. OnCreate must have recorded the standing size before the height is eased.
 */
#include "engine/weaponkit/Movement.h"

#include "engine/audio/behaviours/AudioSource.h"
#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/physics/behaviours/CharacterController.h"
#include "engine/physics/behaviours/Queries.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(Engine::Kit::Movement) {
    using M = Engine::Kit::Movement;
    t.Count("speedWalking", &M::_speedWalking)
        .Count("speedRunning", &M::_speedRunning)
        .Count("speedCrouching", &M::_speedCrouching)
        .Count("acceleration", &M::_acceleration)
        .Count("accelerationInAir", &M::_accelerationInAir)
        .Field("gravity", &M::_gravity)
        .Count("jumpHeight", &M::_jumpHeight)
        .Count("multiplierForward", &M::_multiplierForward)
        .Count("multiplierSideways", &M::_multiplierSideways)
        .Count("multiplierBackwards", &M::_multiplierBackwards)
        .Count("crouchHeight", &M::_crouchHeight)
        .Count("crouchTransitionSpeed", &M::_crouchTransitionSpeed)
        .Field("ceilingLayers", &M::_ceilingLayers)
        .Field("audioClipFootstep", &M::_audioClipFootstep)
        .Field("stepDistance", &M::_stepDistance);
}

namespace Engine::Kit {

namespace {

/// Moves `current` toward `target` by at most `step`.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float step) {
    // With current at the origin, target (3, 0, 4) and step 1, the distance is 5 and the result is
    // (0.6, 0, 0.8). Within one step the target itself is returned, so the velocity settles
    // without overshooting and nothing is divided by a zero distance.
    const Vector3 delta = target - current;
    const float distance = glm::length(delta);
    if (distance <= step || distance <= 0) return target;
    return current + delta * (step / distance);
}

}  // namespace

Physics::CharacterController* Movement::Controller() const {
    if (!_controller) _controller = GetBehaviour<Physics::CharacterController>();
    return _controller.Get();
}

CharacterBehaviour* Movement::Character() const {
    if (!_character) _character = GetBehaviour<CharacterBehaviour>();
    return _character.Get();
}

void Movement::OnCreate() {
    // The controller's authored size is the standing size that crouching shrinks from and returns
    // to. Without a controller the defaults stay.
    if (Physics::CharacterController* controller = Controller()) {
        _standingHeight = controller->Height();
        _standingCenter = controller->Center();
    }
}

Vector3 Movement::DesiredVelocity() const {
    const CharacterBehaviour* character = Character();
    if (!character) return Vector3(0.0f);
    Vector2 input = character->GetInputMovement();
    const float length = glm::length(input);
    // Only input longer than 1 is scaled down: (1, 1) becomes about (0.71, 0.71), so diagonals are
    // no faster, while a half-pushed stick still walks at half speed.
    if (length > 1) input /= length;
    // Crouching wins over running, so a crouched character keeps the crouching speed even while
    // IsRunning is true.
    const float speed = _crouching ? _speedCrouching : character->IsRunning() ? _speedRunning : _speedWalking;
    const float along = input.y * (input.y >= 0 ? _multiplierForward : _multiplierBackwards);
    const float across = input.x * _multiplierSideways;
    // Walk on the horizontal plane whatever the body's pitch.
    Vector3 forward = GetTransform().Forward();
    forward.y = 0;
    forward = Math::Normalized(forward);
    // The forward vector turned a quarter about the vertical: forward (0, 0, 1) gives right (1, 0,
    // 0).
    const Vector3 right(forward.z, 0.0f, -forward.x);
    return (forward * along + right * across) * speed;
}

void Movement::OnFrame() {
    Physics::CharacterController* controller = Controller();
    if (!controller) {
        if (!_toldNoController)
            Log::Error("Engine::Kit::Movement on \"{}\" needs a CharacterController on the same object",
                       GetGameObject().Path());
        _toldNoController = true;
        return;
    }
    const float dt = Time::DeltaTime();
    // With no time passed there is nothing to integrate, and the state stays as it was.
    if (dt <= 0) return;

    UpdateHeight(dt);

    const Vector3 desired = DesiredVelocity();
    Vector3 horizontal(_velocity.x, 0.0f, _velocity.z);
    // The limit is a change of speed per frame: at 40 m/s² and a 0.02 s frame the velocity moves
    // by at most 0.8 m/s, in the air at 10 m/s² by 0.2.
    horizontal = MoveTowards(horizontal, desired, (_grounded ? _acceleration : _accelerationInAir) * dt);
    _velocity.x = horizontal.x;
    _velocity.z = horizontal.z;
    // Applied on the ground too, so the move presses the capsule down; the reset after the move
    // keeps that fall speed from building up.
    _velocity.y -= _gravity * dt;

    // Must be read before the move's result overwrites it, as a landing is recognised by the
    // change from false to true.
    const bool wasGrounded = _grounded;
    const Physics::CollisionFlags flags = controller->Move(_velocity * dt);
    _grounded = controller->IsGrounded();
    // A ceiling ends the rise at once; otherwise the capsule would hang there until gravity had
    // used up the upward speed.
    if (Physics::Any(flags, Physics::CollisionFlags::Above) && _velocity.y > 0) _velocity.y = 0;
    // Only a falling or resting capsule counts as landed. If the controller still reports ground
    // while a jump rises, the jump's speed and flag are kept.
    if (_grounded && _velocity.y < 0) {
        _velocity.y = 0;
        _jumping = false;
    }
    // What stopped the capsule sideways takes that part of the velocity away.
    const Vector3 moved = controller->Velocity();
    if (Physics::Any(flags, Physics::CollisionFlags::Sides)) {
        _velocity.x = moved.x;
        _velocity.z = moved.z;
    }
    UpdateFootsteps(moved, wasGrounded, dt);
}

void Movement::UpdateFootsteps(const Vector3& moved, bool wasGrounded, float dt) {
    bool step = false;
    if (_grounded && !wasGrounded) {
        step = true;  // landing
        _walkedSinceStep = 0;
    } else if (_grounded) {
        // At 5 m/s with the default 2.2 m stride a step comes about every 0.44 s. Distance beyond
        // the stride is dropped, not carried into the next step.
        _walkedSinceStep += glm::length(Vector3(moved.x, 0.0f, moved.z)) * dt;
        if (_walkedSinceStep >= _stepDistance) {
            step = true;
            _walkedSinceStep = 0;
        }
    }
    if (!step) return;
    // Counted before the clip is checked, so StepCount advances for silent movement as well.
    ++_steps;
    if (!_audioClipFootstep) return;
    if (!_audioSource) _audioSource = GetBehaviour<Audio::AudioSource>();
    if (Audio::AudioSource* source = _audioSource.Get()) {
        source->SetClip(_audioClipFootstep);
        source->Play();
    }
}

void Movement::Jump() {
    // Clearing the ground state below makes a second call before the next frame do nothing.
    if (!_grounded || _jumping) return;
    // The launch speed that gravity uses up exactly at the wanted height, v = √(2gh): 9.81 m/s²
    // and 1 m give about 4.43 m/s. A negative gravity counts as 0, which keeps the root real.
    _velocity.y = std::sqrt(2.0f * std::max(_gravity, 0.0f) * _jumpHeight);
    _jumping = true;
    _grounded = false;
    _lastJumpTime = float(Time::GameTime());
}

bool Movement::CanStand() const {
    const Physics::CharacterController* controller = Controller();
    if (!controller) return true;
    // Measured from the present height, so a capsule halfway through crouching needs only the
    // remaining room: 2 m standing and 1.4 m now leave 0.6 m to test.
    const float missing = _standingHeight - controller->Height();
    if (missing <= 0) return true;
    // Slightly narrower than the capsule, so a wall touching its side is not taken for a ceiling.
    const float radius = controller->Radius() * 0.9f;
    // From the centre of the current capsule's top cap straight up, as far as the head would rise.
    const Vector3 top = GetTransform().TransformPoint(controller->Center()) +
                        Vector3(0.0f, controller->Height() * 0.5f - controller->Radius(), 0.0f);
    Physics::LayerMask mask = Physics::AllLayers;
    if (!_ceilingLayers.empty()) {
        mask = 0;
        for (const std::string& name : _ceilingLayers)
            if (int layer = Layers::Index(name); layer >= 0) mask |= Physics::LayerBit(layer);
    }
    return !Physics::SphereCast(top, radius, Math::Up(), missing + controller->SkinWidth(), mask,
                                Physics::TriggerHandling::Ignore);
}

void Movement::Crouch(bool crouching) {
    // Under a ceiling the request to stand is dropped, not remembered; the caller has to ask again
    // once there is room.
    if (!crouching && _crouching && !CanStand()) return;
    _crouching = crouching;
}

void Movement::TryToggleCrouch() {
    Crouch(!_crouching);
}

// Needs a controller, which OnFrame has checked before calling.
void Movement::UpdateHeight(float dt) {
    Physics::CharacterController* controller = Controller();
    const float target = _crouching ? std::min(_crouchHeight, _standingHeight) : _standingHeight;
    const float current = controller->Height();
    if (current == target) return;
    const float step = _crouchTransitionSpeed * dt;
    // The clamp limits the change in both directions and shortens the last step to what is left.
    // At 6 m/s and 0.02 s frames the height changes by 0.12 m, so going from 2 m to 1 m takes 9
    // frames.
    const float height = current + std::clamp(target - current, -step, step);
    controller->SetHeight(height);
    // Feet stay where they are: the centre moves by half the change.
    controller->SetCenter(_standingCenter - Vector3(0.0f, (_standingHeight - height) * 0.5f, 0.0f));
}

}  // namespace Engine::Kit
