#pragma once
// Base of the collider behaviours. A collider moves with the nearest enabled Rigidbody on its object or
// above it (as part of that body's shape), or stands still as static geometry without one. Its layer is its
// object's layer (changes are picked up each step); its enabled flag is the behaviour's; shape sizes are
// scaled by the object's world scale.
#include "engine/core/Behaviour.h"
#include "engine/physics/Types.h"

namespace Engine::Physics {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
    ENGINE_BEHAVIOUR(Collider, Behaviour)
public:
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    /// May be switched at any time; a collider that becomes a trigger stops pushing and starts reporting
    /// trigger entries from the next step.
    void SetTrigger(bool trigger);
    float Friction() const { return _friction; }
    void SetFriction(float friction);
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);

    /// The body this collider is part of; null for static colliders, characters and while disabled.
    Rigidbody* AttachedRigidbody();

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// The shape at this world scale, centred on its own frame; false when the sizes cannot make one.
    virtual bool BuildShape(const Vector3& scale, Shape& out) const = 0;
    /// Where the shape's frame sits in the object's frame (before scaling).
    virtual Pose ShapeOffset() const { return {}; }
    virtual bool CanJoinBody() const { return true; }
    /// Rebuilds the native collider after a size, centre or shape change.
    void ShapeChanged();

    // The native side. Characters replace these.
    virtual void CreateNative(Rigidbody* body);
    virtual void DestroyNative();
    /// Pushes transform, scale and layer changes into the native collider.
    virtual void PushPose();
    virtual bool HasNative() const { return !_native.IsNull(); }
    /// Velocity before the step `stepsAgo` steps back (0: the last one).
    virtual Vector3 VelocityBefore(int stepsAgo) const;

    PhysicsWorld* System() const { return _system; }
    uint64_t Key() const { return _key; }
    /// Logs a complaint about this collider once per cause until it is fixed.
    void ReportUnusable(const char* why);

    bool _isTrigger = false;
    float _friction = 0.5f;
    float _bounciness = 0.0f;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class CharacterController;

    Rigidbody* TargetBody() const;
    /// Moves the native collider to where it belongs now (its body may have come or gone).
    void Attach();
    /// The shape's pose relative to `body` (world pose without one); false when no longer below it.
    bool PlacementIn(const Rigidbody* body, Pose& out) const;

    PhysicsWorld* _system = nullptr;  // set while enabled
    uint64_t _key = 0;
    int _slot = -1;
    bool _queued = false;
    ColliderId _native;
    Rigidbody* _body = nullptr;  // the body _native is on; it tells us before it goes
    Pose _placed;                // placement last given to the native collider
    Vector3 _scale{1.0f};
    int _layer = 0;
    const char* _reported = nullptr;
};

}  // namespace Engine::Physics
