#pragma once
// Joints between the Rigidbody on their object and a connected Rigidbody (none: the world), for ragdolls
// and hinged props. The joint is made from the bodies' poses at the moment both exist, and made again
// whenever one of them comes back after being disabled.
#include "engine/core/Behaviour.h"
#include "engine/physics/Types.h"

namespace Engine::Physics {

class PhysicsWorld;
class Rigidbody;
class World;

class Joint : public Behaviour {
    ENGINE_BEHAVIOUR(Joint, Behaviour)
public:
    ~Joint() override;

    Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);
    /// Anchor in the object's frame.
    const Vector3& Anchor() const { return _anchor; }
    void SetAnchor(const Vector3& anchor);
    /// Whether the two joined bodies collide with each other.
    bool EnableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool collide);
    /// True while the joint holds in the simulation.
    bool IsConnected() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual JointId CreateNative(Physics::World& world, BodyId own, BodyId connected) = 0;
    Vector3 WorldAnchor() const;
    /// Rebuilds the joint after one of its settings changed.
    void Rebuild();

    Ref<Rigidbody> _connectedBody;
    Vector3 _anchor{0.0f};
    bool _enableCollision = false;

private:
    friend class PhysicsWorld;
    void Reconcile();
    void DestroyNative();

    PhysicsWorld* _system = nullptr;
    int _slot = -1;
    JointId _native;
    bool _reportedNoBody = false;
};

class HingeJoint final : public Joint {
    ENGINE_BEHAVIOUR(HingeJoint, Joint)
public:
    /// Hinge axis in the object's frame.
    const Vector3& HingeAxis() const { return _axis; }
    void SetHingeAxis(const Vector3& axis);
    /// Optional angle limits in degrees about the axis, relative to the pose at creation.
    void SetLimits(bool use, float minAngle, float maxAngle);

protected:
    JointId CreateNative(Physics::World& world, BodyId own, BodyId connected) override;

private:
    Vector3 _axis{1.0f, 0.0f, 0.0f};
    bool _useLimits = false;
    float _minAngle = 0.0f;
    float _maxAngle = 0.0f;
};

/// A ball joint with a swing cone and a twist range about its twist axis (shoulders, hips, neck).
class ConeTwistJoint final : public Joint {
    ENGINE_BEHAVIOUR(ConeTwistJoint, Joint)
public:
    const Vector3& TwistAxis() const { return _twistAxis; }
    void SetTwistAxis(const Vector3& axis);
    /// Degrees.
    void SetLimits(float swing1, float swing2, float twist);

protected:
    JointId CreateNative(Physics::World& world, BodyId own, BodyId connected) override;

private:
    Vector3 _twistAxis{0.0f, 1.0f, 0.0f};
    float _swingLimit1 = 45.0f;
    float _swingLimit2 = 45.0f;
    float _twistLimit = 30.0f;
};

/// Holds the two bodies' relative pose.
class FixedJoint final : public Joint {
    ENGINE_BEHAVIOUR(FixedJoint, Joint)

protected:
    JointId CreateNative(Physics::World& world, BodyId own, BodyId connected) override;
};

}  // namespace Engine::Physics
