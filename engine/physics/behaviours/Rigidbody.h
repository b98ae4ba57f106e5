#pragma once
// A simulated body on its object. Its colliders are the enabled colliders on its object and below it (down
// to the next Rigidbody); mass is spread over their volumes. Dynamic bodies move their transform after each
// step; kinematic ones follow their transform and push dynamic ones out of the way. Authored values live in
// the behaviour, so a body that is disabled and enabled again (pooled objects) comes back the same, at rest.
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Types.h"

#include <array>
#include <vector>

namespace Engine::Physics {

class Collider;
class PhysicsWorld;

/// Steps of velocity each body remembers, to report how fast a pair met.
inline constexpr int VelocityHistory = 3;

/// Per world axis: true freezes motion along (position) or about (rotation) that axis.
struct AxisFlags {
    ENGINE_RECORD(AxisFlags)
public:
    bool x = false;
    bool y = false;
    bool z = false;

    AxisMask Mask() const { return AxisMask((x ? Axis::X : 0) | (y ? Axis::Y : 0) | (z ? Axis::Z : 0)); }
    static AxisFlags All() { return {true, true, true}; }
    friend bool operator==(const AxisFlags&, const AxisFlags&) = default;
};

class Rigidbody final : public Behaviour {
    ENGINE_BEHAVIOUR(Rigidbody, Behaviour)
public:
    ~Rigidbody() override;

    // --- Authored properties (kept while disabled) ---------------------------------------------------------
    float Mass() const { return _mass; }
    /// Must be positive and finite; other values are refused with a log line.
    void SetMass(float mass);
    /// Linear drag: without other forces velocity decays as e^(-drag·t).
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool gravity);
    bool IsKinematic() const { return _isKinematic; }
    /// Kinematic bodies follow their transform; switching back to dynamic starts at rest.
    void SetKinematic(bool kinematic);
    /// Transforms of interpolated bodies are blended between the last two steps in every frame.
    bool Interpolate() const { return _interpolate; }
    void SetInterpolate(bool interpolate);
    /// Swept collision detection for small fast bodies (no tunnelling through thin walls).
    bool Continuous() const { return _continuous; }
    void SetContinuous(bool continuous);
    AxisFlags FreezePosition() const { return _freezePosition; }
    void SetFreezePosition(AxisFlags axes);
    AxisFlags FreezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(AxisFlags axes);
    void SetFreezeRotation(bool all) { SetFreezeRotation(all ? AxisFlags::All() : AxisFlags{}); }

    // --- Live state (neutral values while disabled) -------------------------------------------------------
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    /// Radians per second, world axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);
    /// The simulated pose (the transform may show a blended one).
    Vector3 Position() const;
    Quaternion Rotation() const;
    /// Teleports body and transform; velocities are kept.
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    /// Kinematic bodies travel there during the next step, pushing what is in the way; other bodies are
    /// placed there at once.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    Vector3 WorldCenterOfMass() const;

    void AddForce(const Vector3& force, PushMode mode = PushMode::Force);
    void AddTorque(const Vector3& torque, PushMode mode = PushMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, PushMode mode = PushMode::Force);
    /// A push away from `centre` fading linearly to nothing at `radius`, applied at the body's closest point;
    /// `upwardsModifier` metres lowers the centre the direction is taken from, tipping the push upward.
    void AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier = 0.0f,
                           PushMode mode = PushMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    /// Colliders currently part of this body.
    std::vector<Collider*> Colliders() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class Joint;

    BodyId Native() const;  // flushed first, so the body has its colliders
    BodyDesc Describe() const;
    void PushPose();
    void PullPose();
    void WritePose(const Pose& pose);
    Pose TransformPose() const;
    int Depth() const;

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _interpolate = false;
    bool _continuous = false;
    AxisFlags _freezePosition;
    AxisFlags _freezeRotation;

    PhysicsWorld* _system = nullptr;  // set while enabled
    uint64_t _key = 0;
    int _slot = -1;
    BodyId _native;
    std::vector<Collider*> _attached;                        // they detach themselves before they go
    Pose _synced;                                            // transform pose last pushed or written
    std::array<Vector3, VelocityHistory> _velocityBefore{};  // before the last steps, newest first
    bool _wasAwake = true;
};

}  // namespace Engine::Physics
