#pragma once
// First-person movement on the capsule character controller of the same object: walks, runs and crouches at
// authored speeds along the character's movement input (eased by an acceleration, slower sideways and
// backwards), falls under gravity, jumps to an authored height from the ground, and crouches by shrinking the
// capsule smoothly toward the floor, never standing up into a ceiling.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/weaponkit/KitInterfaces.h"

#include <string>
#include <vector>

namespace Engine::Physics {
class CharacterController;
}

namespace Engine::Audio {
class AudioSource;
class ClipAsset;
}  // namespace Engine::Audio

namespace Engine::Kit {

class Movement : public MovementBehaviour {
    ENGINE_BEHAVIOUR(Movement, MovementBehaviour)
public:
    void OnCreate() override;
    void OnFrame() override;

    void Jump() override;
    void Crouch(bool crouching) override;
    void TryToggleCrouch() override;
    bool IsGrounded() const override { return _grounded; }
    bool IsJumping() const override { return _jumping; }
    bool IsCrouching() const override { return _crouching; }
    float GetLastJumpTime() const override { return _lastJumpTime; }
    float GetMultiplierForward() const override { return _multiplierForward; }
    float GetMultiplierSideways() const override { return _multiplierSideways; }
    float GetMultiplierBackwards() const override { return _multiplierBackwards; }

    /// Current velocity (m/s), world axes.
    const Vector3& Velocity() const { return _velocity; }
    /// Footsteps (and landings) so far: one every `stepDistance` metres walked on the ground.
    int StepCount() const { return _steps; }
    /// Whether the capsule has room to grow back to its standing height here.
    bool CanStand() const;

private:
    Physics::CharacterController* Controller() const;
    CharacterBehaviour* Character() const;
    Vector3 DesiredVelocity() const;
    void UpdateHeight(float dt);
    void UpdateFootsteps(const Vector3& moved, bool wasGrounded, float dt);

    float _speedWalking = 5;
    float _speedRunning = 9;
    float _speedCrouching = 2.5f;
    /// How fast the horizontal velocity reaches the wanted one (m/s²), on the ground and in the air.
    float _acceleration = 40;
    float _accelerationInAir = 10;
    float _gravity = 9.81f;
    float _jumpHeight = 1;
    float _multiplierForward = 1;
    float _multiplierSideways = 0.8f;
    float _multiplierBackwards = 0.7f;
    float _crouchHeight = 1;
    /// Metres per second the capsule's height changes by while crouching or standing up.
    float _crouchTransitionSpeed = 6;
    /// Layers a ceiling can be on (names; none: every layer).
    std::vector<std::string> _ceilingLayers;
    /// A step sound every `stepDistance` metres walked on the ground, and one on landing, played on the
    /// object's AudioSource (none: silent).
    const Audio::ClipAsset* _audioClipFootstep = nullptr;
    float _stepDistance = 2.2f;
    float _walkedSinceStep = 0;
    int _steps = 0;
    Ref<Audio::AudioSource> _audioSource;

    mutable Ref<Physics::CharacterController> _controller;
    mutable Ref<CharacterBehaviour> _character;
    float _standingHeight = 2;
    Vector3 _standingCenter{0.0f, 1.0f, 0.0f};
    Vector3 _velocity{0.0f};
    bool _grounded = false;
    bool _jumping = false;
    bool _crouching = false;
    bool _toldNoController = false;
    float _lastJumpTime = 0;
};

}  // namespace Engine::Kit
