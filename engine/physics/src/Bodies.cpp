// Rigid bodies: creation, shape and mass derivation, motion type, poses.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/src/Geometry.h"
#include "engine/physics/src/Impl.h"

namespace Engine::Physics {

namespace {

// Bullet multiplies by these factors per axis: 0 freezes and 1 leaves free, so a mask with X alone
// gives (0, 1, 1).
btVector3 AxisFactor(AxisMask frozen) {
    return {frozen & Axis::X ? 0.0f : 1.0f, frozen & Axis::Y ? 0.0f : 1.0f, frozen & Axis::Z ? 0.0f : 1.0f};
}

// Zero is refused along with negative, infinite and NaN values, since Bullet reads a mass of 0 as
// immovable.
bool ValidMass(float mass) {
    return std::isfinite(mass) && mass > 0.0f;
}

}  // namespace

// Bullet's transform sits at the centre of mass, that is pose * comFrame, so the caller's pose
// comes from undoing comFrame. With comFrame 1 m up and Bullet's origin at y = 3, an unrotated
// body's pose is at y = 2.
Pose World::Impl::BodyPose(const BodyRecord& b) const {
    return ToPose(b.rb->getWorldTransform() * b.comFrame.inverse());
}

// Wakes the bodies whose broadphase bounds overlap this object's bounds. The stored bounds must be
// current for that, so postponed updates are flushed first.
void World::Impl::WakeAround(const btCollisionObject& object) const {
    RefreshAabbs();
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            // An object may have no owner, and an owner may have no body; both are passed over.
            const ObjectOwner* owner = OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (owner && owner->body) Wake(*owner->body);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    // 5 cm of slack on each side, so that bodies resting against the object with a small gap still
    // count.
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    broadphase->aabbTest(lo - margin, hi + margin, waker);
}

// A cheap test against one box around the known sleepers. It can say yes when no sleeper is really
// near, which costs a needless wake, and it covers both the place the object leaves and the one it
// goes to.
bool World::Impl::NearSleepers(const btCollisionObject& object, const btTransform& to) const {
    // Without sleepers the stored box holds nothing meaningful.
    if (!hasSleepers) return false;
    btVector3 lo, hi, toLo, toHi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    object.getCollisionShape()->getAabb(to, toLo, toHi);
    lo.setMin(toLo);
    hi.setMax(toHi);
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    return TestAabbAgainstAabb2(lo - margin, hi + margin, sleepersMin, sleepersMax);
}

// Grows the box that NearSleepers() tests; the first sleeper replaces whatever was stored before.
// The box isn't shrunk here.
void World::Impl::NoteSleeper(const BodyRecord& b) {
    btVector3 lo, hi;
    b.rb->getAabb(lo, hi);
    if (!hasSleepers) {
        sleepersMin = lo;
        sleepersMax = hi;
    } else {
        sleepersMin.setMin(lo);
        sleepersMax.setMax(hi);
    }
    hasSleepers = true;
}

// Shared by SetPose() and MoveKinematic(). A teleport updates bounds at once and resets the motion
// history, while a kinematic move may leave its bounds stale until RefreshAabbs().
void World::Impl::WriteBodyTransform(BodyRecord& b, const Pose& pose, bool teleport) {
    const btTransform t = ToBt(pose) * b.comFrame;
    // A kinematic move is a pose for the next step, which refreshes the body's bounds and wakes whatever
    // it touches. Only a sleeper it may leave (a box resting on it) needs waking here.
    const bool wake = b.inWorld && (teleport || NearSleepers(*b.rb, t));
    // Has to run before the transform changes: it finds the neighbours at the old place, and the
    // second WakeAround() finds those at the new one.
    if (wake) WakeAround(*b.rb);
    b.rb->setWorldTransform(t);
    if (teleport) {
        // Bullet derives a kinematic body's velocity from the last interpolation transform.
        b.rb->setInterpolationWorldTransform(t);
        // With both set to the new pose, interpolation doesn't draw the body sliding across from
        // its old place.
        b.previous = pose;
        b.lastStepEnd = pose;
    }
    if (wake) {
        world->updateSingleAabb(b.rb.get());
        WakeAround(*b.rb);
        SyncAttachedObjects(b);
    } else if (b.inWorld) {
        // The flag keeps a body from being queued twice when it is moved several times before the
        // next refresh.
        if (!b.aabbStale) staleAabbs.push_back(&b);
        b.aabbStale = true;
        // The attached objects move now, but their bounds wait too: RefreshAabbs() updates them
        // together with the body's.
        SyncAttachedObjects(b, false);
    } else {
        SyncAttachedObjects(b);
    }
    Wake(b);
}

// Does the bounds work that kinematic moves put off, once per body however often it moved.
void World::Impl::RefreshAabbs() const {
    for (BodyRecord* b : staleAabbs) {
        b->aabbStale = false;
        if (!b->inWorld) continue;
        world->updateSingleAabb(b->rb.get());
        for (ColliderRecord* c : b->colliders)
            if (c->object && c->objectInWorld) world->updateSingleAabb(c->object.get());
    }
    staleAabbs.clear();
}

// Must run before a body leaves the world or its record is destroyed, as the list holds plain
// pointers. One erase is enough since the flag allows a single entry per body.
void World::Impl::ForgetStaleAabb(BodyRecord& b) {
    if (!b.aabbStale) return;
    b.aabbStale = false;
    std::erase(staleAabbs, &b);
}

// Colliders with a collision object of their own, such as triggers, don't move with Bullet's body,
// so they are placed here from the body's pose and their local pose.
void World::Impl::SyncAttachedObjects(BodyRecord& b, bool refreshAabbs) {
    if (b.colliders.empty()) return;
    const Pose pose = BodyPose(b);
    for (ColliderRecord* c : b.colliders) {
        if (!c->object) continue;
        const btTransform t = ToBt(Compose(pose, c->local));
        c->object->setWorldTransform(t);
        c->object->setInterpolationWorldTransform(t);
        if (c->objectInWorld && refreshAabbs) world->updateSingleAabb(c->object.get());
    }
}

// The flag keeps Bullet from giving the body the world's gravity by itself when it is added, so a
// body with gravity switched off stays that way.
void World::Impl::ApplyGravity(BodyRecord& b) {
    const bool on = b.gravity && b.type == BodyType::Dynamic;
    if (b.gravity)
        b.rb->setFlags(b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setGravity(on ? ToBt(settings.gravity) : btVector3(0, 0, 0));
}

void World::Impl::ApplyFactors(BodyRecord& b) {
    b.rb->setLinearFactor(AxisFactor(b.lockPosition));
    b.rb->setAngularFactor(AxisFactor(b.lockRotation));
}

// Derives the sweep settings from the thinnest solid collider. An inner radius of 0.5 gives a
// threshold of 0.25 m per step and a swept sphere of 0.4, which stays inside the shape.
void World::Impl::ApplyContinuous(BodyRecord& b) {
    float inner = 0.0f;
    for (const ColliderRecord* c : b.children) {
        const float r = ShapeInnerRadius(c->shape);
        inner = inner == 0.0f ? r : std::min(inner, r);
    }
    if (b.continuous && inner > 0.0f) {
        // Sweep whenever a step moves the body by more than half its thickness.
        b.rb->setCcdMotionThreshold(0.5f * inner);
        b.rb->setCcdSweptSphereRadius(0.8f * inner);
    } else {
        // A threshold of 0 switches the sweep off in Bullet; this also covers a body without solid
        // colliders.
        b.rb->setCcdMotionThreshold(0.0f);
        b.rb->setCcdSweptSphereRadius(0.0f);
    }
}

// Brings mass, flags and activation in line with b.type. The flags are written after
// setMassProps() on purpose: Bullet marks a body static when given a mass of 0, and a kinematic
// body must not keep that mark.
void World::Impl::ApplyMotionType(BodyRecord& b) {
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    // Bullet calls its contact-added callback only for pairs in which an object has this flag.
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    switch (b.type) {
        case BodyType::Dynamic:
            // The inertia is stored for a mass of 1, so scaling by the mass gives the real one.
            rb.setMassProps(b.mass, b.unitInertia * b.mass);
            rb.setCollisionFlags(flags);
            rb.updateInertiaTensor();
            // forceActivationState is needed because the plain setter refuses to leave
            // DISABLE_DEACTIVATION.
            rb.forceActivationState(b.allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
            rb.setDeactivationTime(0);
            break;
        case BodyType::Kinematic:
            rb.setMassProps(0, btVector3(0, 0, 0));
            rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.updateInertiaTensor();
            rb.forceActivationState(DISABLE_DEACTIVATION);
            break;
        case BodyType::Static:
            rb.setMassProps(0, btVector3(0, 0, 0));
            rb.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
            rb.updateInertiaTensor();
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.forceActivationState(ISLAND_SLEEPING);
            break;
    }
    ApplyGravity(b);
    ApplyFactors(b);
    ApplyContinuous(b);
}

// Neighbours are woken before the removal; a box asleep on top of this body would otherwise stay
// hanging in the air. The colliders' own objects go as well, even if the body itself wasn't in the
// world.
void World::Impl::RemoveBodyFromWorld(BodyRecord& b) {
    ForgetStaleAabb(b);
    if (b.inWorld) {
        WakeAround(*b.rb);
        world->removeRigidBody(b.rb.get());
        b.inWorld = false;
    }
    for (ColliderRecord* c : b.colliders)
        RemoveOwnObject(*c);
}

// Recomputes everything that follows from the collider list: solid shape, centre of mass, inertia,
// layers and material. The body is taken out of the world, rebuilt and put back if enabled, and
// the pose seen by callers stays the same.
void World::Impl::RebuildBody(BodyRecord& b) {
    // Both transforms are read under the old comFrame, which is replaced below; reading them later
    // would shift the body.
    const Pose pose = BodyPose(b);
    const btTransform oldInterpolation = b.rb->getInterpolationWorldTransform() * b.comFrame.inverse();
    RemoveBodyFromWorld(b);

    b.children.clear();
    b.owner.layers = 0;
    for (ColliderRecord* c : b.colliders) {
        // Enabled non-triggers form the solid shape. Triggers get objects of their own once the
        // body is back in the world.
        if (c->enabled && !c->trigger) {
            b.children.push_back(c);
            b.owner.layers |= LayerBit(c->layer);
        }
    }

    // Bullet's body still points at this shape until setCollisionShape() below, so it must outlive
    // the rebuild.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    btCollisionShape* shape = nullptr;
    if (b.children.empty()) {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
        b.comFrame.setIdentity();
        b.unitInertia = btVector3(0.1f, 0.1f, 0.1f);  // a solid ball of radius 0.5
    } else if (b.children.size() == 1) {
        ColliderRecord& c = *b.children.front();
        shape = c.native.get();
        // A lone collider is used directly, without a compound. Its local pose becomes comFrame: a
        // sphere 1 m above the body's origin puts Bullet's origin 1 m up.
        b.comFrame = ToBt(c.local);
        shape->calculateLocalInertia(1.0f, b.unitInertia);
    } else {
        // Centre of mass and principal axes from the colliders' volumes (uniform density).
        auto compound = std::make_unique<btCompoundShape>(true, int(b.children.size()));
        std::vector<btScalar> masses;
        float total = 0.0f;
        for (ColliderRecord* c : b.children)
            total += ShapeVolume(c->shape);
        for (ColliderRecord* c : b.children) {
            compound->addChildShape(ToBt(c->local), c->native.get());
            // Shares add up to 1, so the resulting inertia is per unit of mass: volumes of 3 and 1
            // give 0.75 and 0.25. If no shape has a volume, equal shares avoid a division by zero.
            masses.push_back(total > 0.0f ? ShapeVolume(c->shape) / total : 1.0f / float(b.children.size()));
        }
        btTransform principal;
        btVector3 inertia;
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        // Re-expresses the children relative to the centre of mass, since Bullet rotates a body
        // about its shape's origin. The false puts off the bounds update, which then runs once
        // after the loop.
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            compound->updateChildTransform(i, principal.inverse() * ToBt(b.children[size_t(i)]->local),
                                           false);
        compound->recalculateLocalAabb();
        b.comFrame = principal;
        b.unitInertia = inertia;
        shape = compound.get();
        b.compound = std::move(compound);
    }
    b.rb->setCollisionShape(shape);
    // Applies the new comFrame to the saved pose, so Bullet's origin moves to the new centre of
    // mass while BodyPose() returns what it did before.
    b.rb->setWorldTransform(ToBt(pose) * b.comFrame);
    b.rb->setInterpolationWorldTransform(oldInterpolation * b.comFrame);

    float friction = 0.5f, restitution = 0.0f;
    // The first solid collider supplies the material of the whole body; without one the defaults
    // above stay.
    if (!b.children.empty()) {
        friction = b.children.front()->material.friction;
        restitution = b.children.front()->material.restitution;
    }
    b.rb->setFriction(friction);
    b.rb->setRestitution(restitution);
    // Needed before insertion too, because Bullet reads the static and kinematic flags when a body
    // is added.
    ApplyMotionType(b);

    if (b.enabled) {
        // Group and mask have all bits set, so Bullet's own filter separates no pairs here.
        world->addRigidBody(b.rb.get(), -1, -1);
        b.inWorld = true;
        ApplyMotionType(b);  // adding resets gravity and activation of some body types
        // Wakes what the new shape may touch; RemoveBodyFromWorld() did the same for the old one.
        WakeAround(*b.rb);
        for (ColliderRecord* c : b.colliders)
            if (c->enabled && c->trigger) InsertOwnObject(*c);
        SyncAttachedObjects(b);
    }
    // Bullet keeps constraint frames relative to the centre of mass, which may have moved.
    for (JointRecord* j : b.joints)
        UpdateJointFrames(*j);
    oldCompound.reset();
}

// Joints go first, while the body they refer to is complete. The loop ends only because
// DestroyJointRecord() takes the joint out of b.joints.
void World::Impl::DestroyBodyRecord(BodyRecord& b) {
    while (!b.joints.empty())
        DestroyJointRecord(*b.joints.back());
    RemoveBodyFromWorld(b);
    for (ColliderRecord* c : b.colliders) {
        // The collider's pairs are dropped while its record still exists.
        ForgetPairsOf(*c);
        colliders.Remove(c->id);
    }
    b.colliders.clear();
    // Ends the life of b; nothing may use the reference after this.
    bodies.Remove(b.id);
}

// --- World: bodies ------------------------------------------------------------------------------

BodyId World::CreateBody(const BodyDesc& desc) {
    // Both checks come before a record is added, so a refused description leaves nothing behind
    // and the caller gets a default id.
    if (!ValidMass(desc.mass)) {
        Log::Error("Physics: CreateBody: mass {} must be positive and finite", desc.mass);
        return {};
    }
    if (!IsFinite(desc.pose) || !IsFinite(desc.linearVelocity) || !IsFinite(desc.angularVelocity)) {
        Log::Error("Physics: CreateBody: pose or velocity is not finite");
        return {};
    }
    Impl& impl = *_impl;
    auto [handle, record] = impl.bodies.Add();
    BodyRecord* b = &record;
    b->id = handle;
    b->type = desc.type;
    b->mass = desc.mass;
    b->gravity = desc.gravity;
    b->continuous = desc.continuous;
    b->allowSleep = desc.allowSleep;
    b->interpolate = desc.interpolate;
    b->lockPosition = desc.lockPosition;
    b->lockRotation = desc.lockRotation;
    b->userValue = desc.userValue;
    // The record points to itself here, and Bullet's user pointer leads to this owner, so the
    // record must keep its address for as long as the body exists.
    b->owner.body = b;

    // Bullet needs a shape from the start, and the body has no colliders yet.
    b->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(desc.mass, nullptr, b->empty.get(),
                                                  btVector3(0.1f, 0.1f, 0.1f));
    info.m_startWorldTransform = ToBt(desc.pose);
    info.m_linearDamping = std::clamp(desc.linearDamping, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(desc.angularDamping, 0.0f, 1.0f);
    b->rb = std::make_unique<btRigidBody>(info);
    b->rb->setUserIndex(OwnedTag);
    b->rb->setUserPointer(&b->owner);
    b->previous = desc.pose;
    b->lastStepEnd = desc.pose;
    impl.RebuildBody(*b);
    // Set after RebuildBody(), which settles the motion type. For kinematic and static bodies the
    // given velocities are ignored.
    if (desc.type == BodyType::Dynamic) {
        b->rb->setLinearVelocity(ToBt(desc.linearVelocity));
        b->rb->setAngularVelocity(ToBt(desc.angularVelocity));
    }
    return b->id;
}

void World::DestroyBody(BodyId id) {
    BodyRecord* b = _impl->GetBody(id, "DestroyBody");
    if (!b) return;
    // A character holds on to its body, so the body may only go together with it.
    if (b->character) {
        Log::Error("Physics: DestroyBody: body {} belongs to a character; destroy the character", id.index);
        return;
    }
    _impl->DestroyBodyRecord(*b);
}

bool World::IsAlive(BodyId id) const {
    return _impl->bodies.Find(id) != nullptr;
}

BodyType World::Type(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "Type");
    return b ? b->type : BodyType::Static;
}

// Setting the present type again is free; a real change costs a full rebuild.
void World::SetType(BodyId id, BodyType type) {
    BodyRecord* b = _impl->GetBody(id, "SetType");
    if (!b || b->type == type) return;
    if (b->character) {
        Log::Error("Physics: SetType: body {} belongs to a character and stays kinematic", id.index);
        return;
    }
    b->type = type;
    // Re-inserting refreshes which pairs the broadphase keeps for the new motion type.
    _impl->RebuildBody(*b);
}

void World::SetTypes(std::span<const BodyId> ids, BodyType type) {
    for (BodyId id : ids)
        SetType(id, type);
}

Pose World::GetPose(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "GetPose");
    return b ? _impl->BodyPose(*b) : Pose{};
}

void World::SetPose(BodyId id, const Pose& pose) {
    BodyRecord* b = _impl->GetBody(id, "SetPose");
    if (!b) return;
    if (!IsFinite(pose)) {
        Log::Error("Physics: SetPose: pose for body {} is not finite", id.index);
        return;
    }
    _impl->WriteBodyTransform(*b, pose, true);
}

// For a body that isn't kinematic this works as SetPose() does, a teleport. For a kinematic one
// the motion history is kept, so Bullet can derive a velocity from the move.
void World::MoveKinematic(BodyId id, const Pose& pose) {
    BodyRecord* b = _impl->GetBody(id, "MoveKinematic");
    if (!b) return;
    if (!IsFinite(pose)) {
        Log::Error("Physics: MoveKinematic: pose for body {} is not finite", id.index);
        return;
    }
    _impl->WriteBodyTransform(*b, pose, b->type != BodyType::Kinematic);
}

Pose World::PreviousPose(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "PreviousPose");
    return b ? b->previous : Pose{};
}

// Blends from the previous pose to the current one: with x going from 0 to 4, alpha 0.25 gives 1.
// Alpha is clamped, so it doesn't extrapolate, and a body without interpolation returns its
// current pose.
Pose World::InterpolatedPose(BodyId id, float alpha) const {
    const BodyRecord* b = _impl->GetBody(id, "InterpolatedPose");
    if (!b) return {};
    const Pose current = _impl->BodyPose(*b);
    if (!b->interpolate) return current;
    const float t = std::clamp(alpha, 0.0f, 1.0f);
    return {glm::mix(b->previous.position, current.position, t),
            glm::normalize(glm::slerp(b->previous.rotation, current.rotation, t))};
}

bool World::IsInterpolated(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "IsInterpolated");
    return b && b->interpolate;
}

void World::SetInterpolated(BodyId id, bool interpolate) {
    if (BodyRecord* b = _impl->GetBody(id, "SetInterpolated")) b->interpolate = interpolate;
}

Vector3 World::LinearVelocity(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "LinearVelocity");
    return b ? ToVec(b->rb->getLinearVelocity()) : Vector3(0.0f);
}

void World::SetLinearVelocity(BodyId id, const Vector3& velocity) {
    BodyRecord* b = _impl->GetBody(id, "SetLinearVelocity");
    if (!b || b->type != BodyType::Dynamic || !IsFinite(velocity)) return;
    // The factor removes the locked axes: with X locked, (3, 1, 0) becomes (0, 1, 0).
    b->rb->setLinearVelocity(ToBt(velocity) * b->rb->getLinearFactor());
    b->rb->activate(true);
}

Vector3 World::AngularVelocity(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "AngularVelocity");
    return b ? ToVec(b->rb->getAngularVelocity()) : Vector3(0.0f);
}

void World::SetAngularVelocity(BodyId id, const Vector3& velocity) {
    BodyRecord* b = _impl->GetBody(id, "SetAngularVelocity");
    if (!b || b->type != BodyType::Dynamic || !IsFinite(velocity)) return;
    b->rb->setAngularVelocity(ToBt(velocity) * b->rb->getAngularFactor());
    b->rb->activate(true);
}

// The mass as configured, also for kinematic and static bodies, for which Bullet itself holds 0.
float World::Mass(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "Mass");
    return b ? b->mass : 0.0f;
}

void World::SetMass(BodyId id, float mass) {
    BodyRecord* b = _impl->GetBody(id, "SetMass");
    if (!b) return;
    if (!ValidMass(mass)) {
        Log::Error("Physics: SetMass: mass {} for body {} must be positive and finite", mass, id.index);
        return;
    }
    // Kept for other motion types too, and used by ApplyMotionType() if the body becomes dynamic
    // later.
    b->mass = mass;
    if (b->type == BodyType::Dynamic) {
        b->rb->setMassProps(mass, b->unitInertia * mass);
        b->rb->updateInertiaTensor();
        _impl->ApplyGravity(*b);
    }
}

Vector3 World::CenterOfMass(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "CenterOfMass");
    return b ? ToVec(b->rb->getWorldTransform().getOrigin()) : Vector3(0.0f);
}

void World::SetPositionLock(BodyId id, AxisMask axes) {
    if (BodyRecord* b = _impl->GetBody(id, "SetPositionLock")) {
        b->lockPosition = axes & Axis::All;
        _impl->ApplyFactors(*b);
        // The factor alone wouldn't stop motion already under way along a newly locked axis.
        b->rb->setLinearVelocity(b->rb->getLinearVelocity() * b->rb->getLinearFactor());
    }
}

AxisMask World::PositionLock(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "PositionLock");
    return b ? b->lockPosition : Axis::None;
}

void World::SetRotationLock(BodyId id, AxisMask axes) {
    if (BodyRecord* b = _impl->GetBody(id, "SetRotationLock")) {
        b->lockRotation = axes & Axis::All;
        _impl->ApplyFactors(*b);
        b->rb->setAngularVelocity(b->rb->getAngularVelocity() * b->rb->getAngularFactor());
    }
}

AxisMask World::RotationLock(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "RotationLock");
    return b ? b->lockRotation : Axis::None;
}

void World::SetDamping(BodyId id, float linear, float angular) {
    if (BodyRecord* b = _impl->GetBody(id, "SetDamping"))
        b->rb->setDamping(std::clamp(linear, 0.0f, 1.0f), std::clamp(angular, 0.0f, 1.0f));
}

float World::LinearDamping(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "LinearDamping");
    return b ? b->rb->getLinearDamping() : 0.0f;
}

float World::AngularDamping(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "AngularDamping");
    return b ? b->rb->getAngularDamping() : 0.0f;
}

void World::SetGravityEnabled(BodyId id, bool enabled) {
    if (BodyRecord* b = _impl->GetBody(id, "SetGravityEnabled")) {
        b->gravity = enabled;
        _impl->ApplyGravity(*b);
        // A sleeping body would otherwise ignore the change and stay where it is.
        if (b->type == BodyType::Dynamic) b->rb->activate(true);
    }
}

bool World::GravityEnabled(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "GravityEnabled");
    return b && b->gravity;
}

void World::SetContinuous(BodyId id, bool continuous) {
    if (BodyRecord* b = _impl->GetBody(id, "SetContinuous")) {
        b->continuous = continuous;
        _impl->ApplyContinuous(*b);
    }
}

bool World::IsContinuous(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "IsContinuous");
    return b && b->continuous;
}

// Kinematic and static bodies count as awake while they exist; a dynamic one does until Bullet
// puts it to sleep.
bool World::IsAwake(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "IsAwake");
    return b && (b->type != BodyType::Dynamic || b->rb->getActivationState() != ISLAND_SLEEPING);
}

void World::SetAwake(BodyId id, bool awake) {
    BodyRecord* b = _impl->GetBody(id, "SetAwake");
    if (!b || b->type != BodyType::Dynamic) return;
    if (awake) {
        b->rb->activate(true);
        return;
    }
    // Clears the motion so that the body doesn't resume its old speed when something wakes it.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->forceActivationState(ISLAND_SLEEPING);
    // Without this, NearSleepers() wouldn't know of the body and a kinematic move away from it
    // might leave it asleep.
    _impl->NoteSleeper(*b);
}

// Either setting also wakes a sleeping dynamic body, as both states are active ones. For other
// types the choice is stored and applied when they become dynamic.
void World::EnableSleep(BodyId id, bool allowSleep) {
    BodyRecord* b = _impl->GetBody(id, "EnableSleep");
    if (!b) return;
    b->allowSleep = allowSleep;
    if (b->type == BodyType::Dynamic)
        b->rb->forceActivationState(allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
}

uint64_t World::BodyUserValue(BodyId id) const {
    const BodyRecord* b = _impl->GetBody(id, "BodyUserValue");
    return b ? b->userValue : 0;
}

void World::SetBodyUserValue(BodyId id, uint64_t value) {
    if (BodyRecord* b = _impl->GetBody(id, "SetBodyUserValue")) b->userValue = value;
}

// Includes triggers and disabled colliders, not just those in the solid shape; a dead id gives an
// empty list.
std::vector<ColliderId> World::Colliders(BodyId id) const {
    std::vector<ColliderId> out;
    if (const BodyRecord* b = _impl->GetBody(id, "Colliders"))
        for (const ColliderRecord* c : b->colliders)
            out.push_back(c->id);
    return out;
}

}  // namespace Engine::Physics
