/*
 * Keeps native joints alive between the Rigidbody on a joint's object and a connected body or the
 * world. Enabling registers the joint, and Reconcile makes the native joint once the bodies it
 * needs exist, or makes it again after it vanished with one of them. Setters store their value and
 * call Rebuild, which drops the native joint at once and tells the world that joints changed. The
 * joint kinds differ only in their settings and in the description their CreateNative fills in.
 */
#include "engine/physics/behaviours/Joints.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/physics/behaviours/Rigidbody.h"

ENGINE_REGISTER(Engine::Physics::Joint) {
    using J = Engine::Physics::Joint;
    t.Field("connectedBody", &J::_connectedBody)
        .Field("anchor", &J::_anchor)
        .Field("enableCollision", &J::_enableCollision);
}

ENGINE_REGISTER(Engine::Physics::HingeJoint) {
    using J = Engine::Physics::HingeJoint;
    t.Field("axis", &J::_axis)
        .Field("useLimits", &J::_useLimits)
        .Field("minAngle", &J::_minAngle)
        .Field("maxAngle", &J::_maxAngle);
}

ENGINE_REGISTER(Engine::Physics::ConeTwistJoint) {
    using J = Engine::Physics::ConeTwistJoint;
    t.Field("twistAxis", &J::_twistAxis)
        .Field("swingLimit1", &J::_swingLimit1)
        .Field("swingLimit2", &J::_swingLimit2)
        .Field("twistLimit", &J::_twistLimit);
}

ENGINE_REGISTER(Engine::Physics::FixedJoint) {}

namespace Engine::Physics {

namespace {

Vector3 Direction(const Vector3& v, const Vector3& fallback) {
    const float length = glm::length(v);
    // Zero and tiny vectors have no usable direction and take the fallback: (0, 0, 2) becomes (0,
    // 0, 1), while (0, 0, 0) returns the fallback. A NaN length fails the comparison and falls
    // back as well.
    return length > 1e-6f ? v / length : fallback;
}

}  // namespace

Joint::~Joint() {
    // OnDisable clears _system, so a joint that was disabled before destruction is not removed
    // twice.
    if (_system) OnDisable();
}

void Joint::OnEnable() {
    PhysicsWorld* system = PhysicsWorld::Get();
    if (!system) return;
    _system = system;
    system->AddJoint(*this);
}

void Joint::OnDisable() {
    if (!_system) return;
    DestroyNative();
    _system->RemoveJoint(*this);
    _system = nullptr;
}

void Joint::DestroyNative() {
    if (_native.IsNull()) return;
    // The native joint may already have gone with one of its bodies, so it is checked before it is
    // destroyed; the handle is cleared either way.
    if (_system && _system->Native().IsAlive(_native)) _system->Native().DestroyJoint(_native);
    _native = {};
}

void Joint::Reconcile() {
    Physics::World& world = _system->Native();
    // A living joint is left alone, which makes repeated calls harmless and keeps the pose it was
    // made from.
    if (!_native.IsNull() && world.IsAlive(_native)) return;
    _native = {};  // went with one of its bodies
    const Rigidbody* own = GetBehaviour<Rigidbody>();
    if (!own) {
        if (!_reportedNoBody)
            Log::Error("{} on \"{}\" needs a Rigidbody on its object", GetType().name,
                       GetGameObject().Path());
        // Never reset, so the missing body is logged once in the joint's lifetime.
        _reportedNoBody = true;
        return;
    }
    // The body exists but is disabled or has no native side yet; the joint stays unmade without a
    // complaint until a later call.
    if (own->_system != _system || own->_native.IsNull()) return;
    BodyId connected;
    // An empty reference means the world, and connected keeps its default. A reference that was
    // set but cannot be used now must not fall through to that case, or the body would be pinned
    // to the world.
    if (_connectedBody.Identity()) {
        const Rigidbody* other = _connectedBody.Get();
        if (!other || other->_system != _system || other->_native.IsNull()) return;  // waits for it
        connected = other->_native;
    }
    _native = CreateNative(world, own->_native, connected);
}

void Joint::Rebuild() {
    // The replacement is made later by Reconcile, from the poses the bodies have then, so changing
    // a setting on a bent hinge also moves the zero of its limits.
    DestroyNative();
    if (_system) _system->JointsChanged();
}

bool Joint::IsConnected() const {
    if (!_system) return false;
    // Lets pending changes take effect first, so a joint that was just enabled or rebuilt is not
    // reported as missing.
    _system->Flush();
    return !_native.IsNull() && _system->Native().IsAlive(_native);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = body;
    Rebuild();
}

void Joint::SetAnchor(const Vector3& anchor) {
    _anchor = anchor;
    Rebuild();
}

void Joint::SetEnableCollision(bool collide) {
    _enableCollision = collide;
    Rebuild();
}

Vector3 Joint::WorldAnchor() const {
    return GetTransform().TransformPoint(_anchor);
}

// ------------------------------------------------------------------------------------------------ kinds

void HingeJoint::SetHingeAxis(const Vector3& axis) {
    _axis = axis;
    Rebuild();
}

void HingeJoint::SetLimits(bool use, float minAngle, float maxAngle) {
    // All three values are stored before the single rebuild, so no joint is made from a mix of old
    // and new limits.
    _useLimits = use;
    _minAngle = minAngle;
    _maxAngle = maxAngle;
    Rebuild();
}

JointId HingeJoint::CreateNative(Physics::World& world, BodyId own, BodyId connected) {
    HingeDesc desc;
    desc.bodyA = own;
    desc.bodyB = connected;
    desc.anchor = WorldAnchor();
    // The axis is normalised in the object's frame and then turned into world space, like the
    // anchor. An unusable axis becomes the object's X axis, the same as the default.
    desc.axis = GetTransform().TransformDirection(Direction(_axis, {1, 0, 0}));
    desc.limit = _useLimits;
    desc.lowerAngle = _minAngle;
    desc.upperAngle = _maxAngle;
    desc.collideConnected = _enableCollision;
    return world.CreateHinge(desc);
}

void ConeTwistJoint::SetTwistAxis(const Vector3& axis) {
    _twistAxis = axis;
    Rebuild();
}

void ConeTwistJoint::SetLimits(float swing1, float swing2, float twist) {
    _swingLimit1 = swing1;
    _swingLimit2 = swing2;
    _twistLimit = twist;
    Rebuild();
}

JointId ConeTwistJoint::CreateNative(Physics::World& world, BodyId own, BodyId connected) {
    ConeTwistDesc desc;
    desc.bodyA = own;
    desc.bodyB = connected;
    desc.anchor = WorldAnchor();
    // Falls back to the object's Y axis, the default twist axis.
    desc.twistAxis = GetTransform().TransformDirection(Direction(_twistAxis, {0, 1, 0}));
    desc.swingLimit1 = _swingLimit1;
    desc.swingLimit2 = _swingLimit2;
    desc.twistLimit = _twistLimit;
    desc.collideConnected = _enableCollision;
    return world.CreateConeTwist(desc);
}

JointId FixedJoint::CreateNative(Physics::World& world, BodyId own, BodyId connected) {
    // No anchor is passed, so SetAnchor on this kind does not change the description, though it
    // still rebuilds the joint from the current poses.
    FixedJointDesc desc;
    desc.bodyA = own;
    desc.bodyB = connected;
    desc.collideConnected = _enableCollision;
    return world.CreateFixed(desc);
}

}  // namespace Engine::Physics
