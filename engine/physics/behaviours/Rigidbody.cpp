/*
 * Keeps a simulated body and its object's transform in step while the behaviour is enabled.
 * OnEnable registers with the PhysicsWorld and creates the body from the authored fields;
 * OnDisable undoes this and releases the colliders. In between, PushPose carries transform changes
 * into the simulation and PullPose brings simulated motion back, with `_synced` telling outside
 * edits from the body's own writes. Setters store the authored value first and then update the
 * live body if there is one, so a change made while disabled takes effect at the next OnEnable.
 */
#include "engine/physics/behaviours/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/physics/behaviours/PoseMath.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(Engine::Physics::AxisFlags) {
    using A = Engine::Physics::AxisFlags;
    t.Field("x", &A::x).Field("y", &A::y).Field("z", &A::z);
}

ENGINE_REGISTER(Engine::Physics::Rigidbody) {
    using R = Engine::Physics::Rigidbody;
    t.Field("mass", &R::_mass)
        .Field("drag", &R::_drag)
        .Field("angularDrag", &R::_angularDrag)
        .Field("useGravity", &R::_useGravity)
        .Field("isKinematic", &R::_isKinematic)
        .Field("interpolate", &R::_interpolate)
        .Field("continuous", &R::_continuous)
        .Field("freezePosition", &R::_freezePosition)
        .Field("freezeRotation", &R::_freezeRotation);
    t.Method("SetKinematic", &R::SetKinematic)
        .Method("SetUseGravity", &R::SetUseGravity)
        .Method("WakeUp", &R::WakeUp)
        .Method("Sleep", &R::Sleep);
}

namespace Engine::Physics {

namespace {

/// Drag as a decay rate (velocity falls as e^(-drag·t)) to the simulation's damping fraction.
float Damping(float drag) {
    // NaN, infinite and non-positive drag all mean no damping. Otherwise drag 1 gives 1 - e^-1 =
    // 0.632, and drag 10 gives 0.99995, which is capped at 0.999 so that some velocity remains.
    if (!std::isfinite(drag) || drag <= 0.0f) return 0.0f;
    return std::min(1.0f - std::exp(-drag), 0.999f);
}

}  // namespace

// OnDisable clears `_system`, so this runs only for a body destroyed while still enabled. It keeps
// colliders from holding a pointer to a dead body.
Rigidbody::~Rigidbody() {
    if (_system) OnDisable();
}

// Rebuilds the full description from the authored fields and the current transform, which is how a
// re-enabled body comes back with its settings. A new setting has to be added here as well as in
// its setter.
BodyDesc Rigidbody::Describe() const {
    BodyDesc desc;
    desc.type = _isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
    desc.pose = TransformPose();
    desc.mass = _mass;
    desc.linearDamping = Damping(_drag);
    desc.angularDamping = Damping(_angularDrag);
    desc.gravity = _useGravity;
    desc.continuous = _continuous;
    desc.interpolate = _interpolate;
    desc.lockPosition = _freezePosition.Mask();
    desc.lockRotation = _freezeRotation.Mask();
    desc.userValue = _key;
    return desc;
}

void Rigidbody::OnEnable() {
    PhysicsWorld* system = PhysicsWorld::Get();
    // Without a world the behaviour stays inert: `_system` remains null, getters return neutral
    // values and forces are dropped.
    if (!system) return;
    _system = system;
    system->AddRigidbody(*this);
    _native = system->Native().CreateBody(Describe());
    // A failed body stays registered with a null id. Live calls test the id, so they do nothing
    // until a later enable succeeds.
    if (_native.IsNull())
        Log::Error("Rigidbody on \"{}\" could not be created (mass {})", GetGameObject().Path(), _mass);
    // Matches the pose the body was created with, so the first PushPose sees no change.
    _synced = TransformPose();
    // Clears speeds remembered from before the body was disabled.
    _velocityBefore.fill(Vector3(0.0f));
    // Colliders here and below now belong to this body (those under a nearer body keep theirs).
    for (Collider* c : GetGameObject().GetBehavioursInChildren<Collider>(false))
        if (c->_system == system) system->Queue(*c);
    system->JointsChanged();
}

void Rigidbody::OnDisable() {
    PhysicsWorld* system = _system;
    // Makes a second call harmless, since `_system` is cleared at the end.
    if (!system) return;
    // The body takes its colliders with it; those still enabled find a new home at the next flush.
    std::vector<Collider*> orphans;
    // Empties the member before the loop, so the loop walks a private list whatever happens to
    // `_attached` meanwhile.
    orphans.swap(_attached);
    for (Collider* c : orphans) {
        // Handles are dropped before DestroyBody runs, so no collider is left naming a shape that
        // went with the body.
        c->_native = {};
        c->_body = nullptr;
        if (c->_system == system) system->Queue(*c);
    }
    if (!_native.IsNull()) system->Native().DestroyBody(_native);
    _native = {};
    system->RemoveRigidbody(*this);
    system->JointsChanged();
    _system = nullptr;
}

// Callers test only the returned id before using `_system`. That holds because OnEnable sets
// `_system` before creating the body and OnDisable clears both.
BodyId Rigidbody::Native() const {
    if (_system) _system->Flush();
    return _native;
}

Pose Rigidbody::TransformPose() const {
    return Detail::WorldPose(GetTransform());
}

// Counts ancestors: a root object has depth 0, its child 1.
int Rigidbody::Depth() const {
    int depth = 0;
    for (const GameObject* o = GetGameObject().Parent(); o; o = o->Parent())
        ++depth;
    return depth;
}

void Rigidbody::WritePose(const Pose& pose) {
    GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
    // Reads the pose back instead of storing `pose`, because the transform may return slightly
    // rounded values. Comparing against the unrounded pose could make PushPose take our own write
    // for an outside edit.
    _synced = TransformPose();
}

void Rigidbody::PushPose() {
    if (_native.IsNull()) return;
    const Pose now = TransformPose();
    // Without this test a dynamic body would be reset to its transform each time, which for an
    // interpolated body lags behind the simulation.
    if (Detail::SamePose(now, _synced)) return;
    // A kinematic body travels to the new pose and so pushes what it meets; a dynamic one is
    // teleported.
    if (_isKinematic)
        _system->Native().MoveKinematic(_native, now);
    else
        _system->Native().SetPose(_native, now);
    _synced = now;
}

void Rigidbody::PullPose() {
    // For kinematic bodies the transform is the source, so nothing is copied back.
    if (_native.IsNull() || _isKinematic) return;
    const Physics::World& world = _system->Native();
    // Resting bodies keep their pose; the step in which one fell asleep still counts.
    const bool awake = world.IsAwake(_native);
    // With awake readings true, false, false, the first two calls write the transform and the
    // third leaves it alone.
    if (awake || _wasAwake) WritePose(world.GetPose(_native));
    _wasAwake = awake;
}

// ------------------------------------------------------------------------------------------------ settings

void Rigidbody::SetMass(float mass) {
    // A refused mass leaves both the stored value and the live body unchanged.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Error("Rigidbody on \"{}\": mass {} must be positive", GetGameObject().Path(), mass);
        return;
    }
    _mass = mass;
    if (BodyId id = Native(); !id.IsNull()) _system->Native().SetMass(id, mass);
}

void Rigidbody::SetDrag(float drag) {
    // Negative drag becomes 0, and so does NaN, because std::max keeps its first argument when the
    // comparison fails.
    _drag = std::max(0.0f, drag);
    if (BodyId id = Native(); !id.IsNull())
        _system->Native().SetDamping(id, Damping(_drag), Damping(_angularDrag));
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::max(0.0f, drag);
    if (BodyId id = Native(); !id.IsNull())
        _system->Native().SetDamping(id, Damping(_drag), Damping(_angularDrag));
}

void Rigidbody::SetUseGravity(bool gravity) {
    _useGravity = gravity;
    if (BodyId id = Native(); !id.IsNull()) _system->Native().SetGravityEnabled(id, gravity);
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Repeating the current mode must not reset the pose or stop a moving body.
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    const BodyId id = Native();
    if (id.IsNull()) return;
    Physics::World& world = _system->Native();
    // Start from where the transform is now (an animated bone), at rest.
    _synced = TransformPose();
    world.SetPose(id, _synced);
    world.SetType(id, kinematic ? BodyType::Kinematic : BodyType::Dynamic);
    // Going dynamic clears the velocity gained from following the transform, which would otherwise
    // fling the body. Setting `_wasAwake` makes the next PullPose write the pose even if the body
    // has already fallen asleep.
    if (!kinematic) {
        world.SetLinearVelocity(id, Vector3(0.0f));
        world.SetAngularVelocity(id, Vector3(0.0f));
        world.SetAwake(id, true);
        _wasAwake = true;
    }
}

void Rigidbody::SetInterpolate(bool interpolate) {
    _interpolate = interpolate;
    if (BodyId id = Native(); !id.IsNull()) _system->Native().SetInterpolated(id, interpolate);
}

void Rigidbody::SetContinuous(bool continuous) {
    _continuous = continuous;
    if (BodyId id = Native(); !id.IsNull()) _system->Native().SetContinuous(id, continuous);
}

void Rigidbody::SetFreezePosition(AxisFlags axes) {
    _freezePosition = axes;
    if (BodyId id = Native(); !id.IsNull()) _system->Native().SetPositionLock(id, axes.Mask());
}

void Rigidbody::SetFreezeRotation(AxisFlags axes) {
    _freezeRotation = axes;
    if (BodyId id = Native(); !id.IsNull()) _system->Native().SetRotationLock(id, axes.Mask());
}

// ------------------------------------------------------------------------------------------------ state

Vector3 Rigidbody::Velocity() const {
    const BodyId id = Native();
    return id.IsNull() ? Vector3(0.0f) : _system->Native().LinearVelocity(id);
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (BodyId id = Native(); !id.IsNull()) _system->Native().SetLinearVelocity(id, velocity);
}

Vector3 Rigidbody::AngularVelocity() const {
    const BodyId id = Native();
    return id.IsNull() ? Vector3(0.0f) : _system->Native().AngularVelocity(id);
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    if (BodyId id = Native(); !id.IsNull()) _system->Native().SetAngularVelocity(id, velocity);
}

Vector3 Rigidbody::Position() const {
    const BodyId id = Native();
    // With no body the transform is the only pose there is; otherwise this may differ from a
    // blended transform.
    return id.IsNull() ? GetTransform().Position() : _system->Native().GetPose(id).position;
}

Quaternion Rigidbody::Rotation() const {
    const BodyId id = Native();
    return id.IsNull() ? GetTransform().Rotation() : _system->Native().GetPose(id).rotation;
}

void Rigidbody::SetPosition(const Vector3& position) {
    // Takes the rotation from the simulation, not from the possibly blended transform, so moving a
    // body does not turn it back slightly.
    const Pose pose{position, Rotation()};
    if (BodyId id = Native(); !id.IsNull()) _system->Native().SetPose(id, pose);
    // Also runs without a body, so a disabled one still moves its transform. Updating `_synced`
    // here keeps PushPose from sending the same pose again.
    WritePose(pose);
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    // Accepts a quaternion of other than unit length: (2, 0, 0, 0) becomes the identity.
    const Pose pose{Position(), glm::normalize(rotation)};
    if (BodyId id = Native(); !id.IsNull()) _system->Native().SetPose(id, pose);
    WritePose(pose);
}

void Rigidbody::MovePosition(const Vector3& position) {
    const Pose pose{position, Rotation()};
    if (BodyId id = Native(); !id.IsNull()) _system->Native().MoveKinematic(id, pose);
    // The transform shows the target at once, even while a kinematic body has yet to travel there.
    WritePose(pose);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    const Pose pose{Position(), glm::normalize(rotation)};
    if (BodyId id = Native(); !id.IsNull()) _system->Native().MoveKinematic(id, pose);
    WritePose(pose);
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    const BodyId id = Native();
    return id.IsNull() ? GetTransform().Position() : _system->Native().CenterOfMass(id);
}

void Rigidbody::AddForce(const Vector3& force, PushMode mode) {
    if (BodyId id = Native(); !id.IsNull()) _system->Native().AddForce(id, force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, PushMode mode) {
    if (BodyId id = Native(); !id.IsNull()) _system->Native().AddTorque(id, torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, PushMode mode) {
    if (BodyId id = Native(); !id.IsNull()) _system->Native().AddForceAt(id, force, position, mode);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier,
                                  PushMode mode) {
    const BodyId id = Native();
    if (id.IsNull()) return;
    Explosion e;
    e.centre = centre;
    e.strength = force;
    e.radius = radius;
    e.lift = upwardsModifier;
    e.mode = mode;
    _system->Native().ApplyExplosion(id, e);
}

bool Rigidbody::IsSleeping() const {
    const BodyId id = Native();
    // A body that does not exist counts as not sleeping, so waiting for sleep on a disabled body
    // never ends.
    return !id.IsNull() && !_system->Native().IsAwake(id);
}

void Rigidbody::Sleep() {
    if (BodyId id = Native(); !id.IsNull()) _system->Native().SetAwake(id, false);
}

void Rigidbody::WakeUp() {
    if (BodyId id = Native(); !id.IsNull()) _system->Native().SetAwake(id, true);
}

std::vector<Collider*> Rigidbody::Colliders() const {
    // Attaches queued colliders first. The returned copy stays intact when colliders later join or
    // leave, though its pointers do not keep them alive.
    if (_system) _system->Flush();
    return _attached;
}

}  // namespace Engine::Physics
