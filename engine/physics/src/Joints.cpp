// Hinge, cone-twist and fixed joints between bodies (or a body and the world).
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/src/Geometry.h"
#include "engine/physics/src/Impl.h"

namespace Engine::Physics {

namespace {

/// A frame at `origin` whose column `axisColumn` (0 = x, 2 = z) is `axis`.
btTransform FrameAlong(const Vector3& origin, const Vector3& axis, int axisColumn) {
    // The axis must already be known to be non-zero, because normalize divides by its length; both
    // callers reject lengths below 1e-6 first.
    const btVector3 a = ToBt(glm::normalize(axis));
    btVector3 p, q;
    // p is a unit vector perpendicular to a, so a cross p completes a right-handed basis in either
    // column order. For a = (0, 0, 1), p is (0, -1, 0) and y below becomes (1, 0, 0).
    btPlaneSpace1(a, p, q);
    btMatrix3x3 basis;
    if (axisColumn == 2) {
        const btVector3 y = a.cross(p);
        basis.setValue(p.x(), y.x(), a.x(), p.y(), y.y(), a.y(), p.z(), y.z(), a.z());
    } else {
        const btVector3 z = a.cross(p);
        basis.setValue(a.x(), p.x(), z.x(), a.y(), p.y(), z.y(), a.z(), p.z(), z.z());
    }
    return btTransform(basis, ToBt(origin));
}

// A null b is valid and means the world, so success is carried by ok and not by the pointers.
struct JointBodies {
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    bool ok = false;
};

// Looks up both handles and leaves ok false at the first one that fails, which GetBody reports. A
// null b is skipped before the lookup, because GetBody would treat it as missing.
JointBodies ResolveBodies(const World::Impl& impl, BodyId a, BodyId b, std::string_view op) {
    JointBodies out;
    out.a = impl.GetBody(a, op);
    if (!out.a) return out;
    if (!b.IsNull()) {
        out.b = impl.GetBody(b, op);
        if (!out.b) return out;
        if (out.b == out.a) {
            Log::Error("Physics: {}: a joint needs two different bodies (got body {} twice)", op, a.index);
            return out;
        }
    }
    out.ok = true;
    return out;
}

float Radians(float degrees) {
    return degrees * Math::Deg2Rad;
}

}  // namespace

// Rebuilds the constraint's frames from the stored ones. JointRecord keeps frames relative to the
// body pose while Bullet wants them relative to the centre of mass, so a changed comFrame leaves
// the constraint out of date until this runs. Without a second body, frameB is in world space and
// passes through unchanged.
void World::Impl::UpdateJointFrames(JointRecord& j) {
    const btTransform fa = j.a->comFrame.inverse() * j.frameA;
    const btTransform fb = j.b ? j.b->comFrame.inverse() * j.frameB : j.frameB;
    switch (j.kind) {
        case JointKind::Hinge:
            // The cast holds because each creator passes AddJoint a kind together with a factory
            // for the matching Bullet type.
            static_cast<btHingeConstraint*>(j.constraint.get())->setFrames(fa, fb);
            break;
        case JointKind::ConeTwist:
            static_cast<btConeTwistConstraint*>(j.constraint.get())->setFrames(fa, fb);
            break;
        case JointKind::Fixed:
            static_cast<btFixedConstraint*>(j.constraint.get())->setFrames(fa, fb);
            break;
    }
}

// The constraint leaves the Bullet world and the bodies' lists while the record still exists;
// removing the record comes last, and j must not be used afterwards.
void World::Impl::DestroyJointRecord(JointRecord& j) {
    world->removeConstraint(j.constraint.get());
    std::erase(j.a->joints, &j);
    if (j.b) std::erase(j.b->joints, &j);
    joints.Remove(j.id);
}

namespace {

// Takes both frames in world space and registers the joint with the pool, the Bullet world and the
// bodies. make is a plain function pointer, so the lambdas passed in cannot capture; limits are
// therefore applied by the creators on the returned record.
JointRecord& AddJoint(World::Impl& impl, JointKind kind, const JointBodies& bodies,
                      const btTransform& worldFrameA, const btTransform& worldFrameB, bool collideConnected,
                      std::unique_ptr<btTypedConstraint> (*make)(btRigidBody&, btRigidBody&,
                                                                 const btTransform&, const btTransform&)) {
    auto [handle, record] = impl.joints.Add();
    JointRecord* j = &record;
    j->id = handle;
    j->kind = kind;
    j->a = bodies.a;
    j->b = bodies.b;
    j->collideConnected = collideConnected;
    // Example without rotation: a body at (2, 0, 0) and an anchor at (3, 0, 0) give a frameA
    // origin of (1, 0, 0); a comFrame origin of (0.5, 0, 0) then makes fa's origin (0.5, 0, 0).
    j->frameA = ToBt(impl.BodyPose(*bodies.a)).inverse() * worldFrameA;
    j->frameB = bodies.b ? ToBt(impl.BodyPose(*bodies.b)).inverse() * worldFrameB : worldFrameB;
    const btTransform fa = j->a->comFrame.inverse() * j->frameA;
    const btTransform fb = j->b ? j->b->comFrame.inverse() * j->frameB : j->frameB;
    // Bullet's shared fixed body has no mass and stands at the world origin, so a world-space
    // frameB serves as its local frame.
    btRigidBody& rbB = j->b ? *j->b->rb : btTypedConstraint::getFixedBody();
    j->constraint = make(*j->a->rb, rbB, fa, fb);
    // The second argument disables collisions between the linked bodies, hence the negation.
    impl.world->addConstraint(j->constraint.get(), !collideConnected);
    j->a->joints.push_back(j);
    if (j->b) j->b->joints.push_back(j);
    impl.Wake(*j->a);
    if (j->b) impl.Wake(*j->b);
    return *j;
}

}  // namespace

JointId World::CreateHinge(const HingeDesc& desc) {
    const JointBodies bodies = ResolveBodies(*_impl, desc.bodyA, desc.bodyB, "CreateHinge");
    if (!bodies.ok) return {};
    if (!IsFinite(desc.anchor) || !IsFinite(desc.axis) || glm::length(desc.axis) < 1e-6f) {
        Log::Error("Physics: CreateHinge: anchor or axis is not usable");
        return {};
    }
    if (desc.limit && !(std::isfinite(desc.lowerAngle) && std::isfinite(desc.upperAngle) &&
                        desc.lowerAngle <= desc.upperAngle)) {
        Log::Error("Physics: CreateHinge: limits {}..{} are not an ordered pair of angles", desc.lowerAngle,
                   desc.upperAngle);
        return {};
    }
    // Bullet's hinge turns about the z axis of its frames. Both bodies get the same world frame,
    // so the current pose counts as angle zero and limits are measured from it.
    const btTransform frame = FrameAlong(desc.anchor, desc.axis, 2);
    JointRecord& joint =
        AddJoint(*_impl, JointKind::Hinge, bodies, frame, frame, desc.collideConnected,
                 [](btRigidBody& a, btRigidBody& b, const btTransform& fa, const btTransform& fb) {
                     return std::unique_ptr<btTypedConstraint>(new btHingeConstraint(a, b, fa, fb));
                 });
    if (desc.limit)
        static_cast<btHingeConstraint&>(*joint.constraint)
            .setLimit(Radians(desc.lowerAngle), Radians(desc.upperAngle));
    return joint.id;
}

JointId World::CreateConeTwist(const ConeTwistDesc& desc) {
    const JointBodies bodies = ResolveBodies(*_impl, desc.bodyA, desc.bodyB, "CreateConeTwist");
    if (!bodies.ok) return {};
    if (!IsFinite(desc.anchor) || !IsFinite(desc.twistAxis) || glm::length(desc.twistAxis) < 1e-6f) {
        Log::Error("Physics: CreateConeTwist: anchor or twist axis is not usable");
        return {};
    }
    const float limits[] = {desc.swingLimit1, desc.swingLimit2, desc.twistLimit};
    for (float limit : limits) {
        if (!std::isfinite(limit) || limit < 0.0f) {
            Log::Error("Physics: CreateConeTwist: limit {} must be a non-negative angle", limit);
            return {};
        }
    }
    // Bullet's cone-twist constraint twists about the x axis of its frames, so here the axis goes
    // into column 0.
    const btTransform frame = FrameAlong(desc.anchor, desc.twistAxis, 0);
    JointRecord& joint =
        AddJoint(*_impl, JointKind::ConeTwist, bodies, frame, frame, desc.collideConnected,
                 [](btRigidBody& a, btRigidBody& b, const btTransform& fa, const btTransform& fb) {
                     return std::unique_ptr<btTypedConstraint>(new btConeTwistConstraint(a, b, fa, fb));
                 });
    static_cast<btConeTwistConstraint&>(*joint.constraint)
        .setLimit(Radians(desc.swingLimit1), Radians(desc.swingLimit2), Radians(desc.twistLimit));
    return joint.id;
}

JointId World::CreateFixed(const FixedJointDesc& desc) {
    const JointBodies bodies = ResolveBodies(*_impl, desc.bodyA, desc.bodyB, "CreateFixed");
    if (!bodies.ok) return {};
    // Both frames sit at B's origin (or A's when welded to the world), so the current offset holds.
    const btTransform frame = ToBt(_impl->BodyPose(bodies.b ? *bodies.b : *bodies.a));
    return AddJoint(*_impl, JointKind::Fixed, bodies, frame, frame, desc.collideConnected,
                    [](btRigidBody& a, btRigidBody& b, const btTransform& fa, const btTransform& fb) {
                        return std::unique_ptr<btTypedConstraint>(new btFixedConstraint(a, b, fa, fb));
                    })
        .id;
}

void World::DestroyJoint(JointId id) {
    if (JointRecord* j = _impl->GetJoint(id, "DestroyJoint")) _impl->DestroyJointRecord(*j);
}

// Uses Find directly, so asking about a stale handle is a quiet false; GetJoint would assert.
bool World::IsAlive(JointId id) const {
    return _impl->joints.Find(id) != nullptr;
}

void World::SetJointEnabled(JointId id, bool enabled) {
    JointRecord* j = _impl->GetJoint(id, "SetJointEnabled");
    if (!j) return;
    j->constraint->setEnabled(enabled);
    // Bodies asleep in a pose the joint was holding would stay there after it is switched off, so
    // both are woken.
    _impl->Wake(*j->a);
    if (j->b) _impl->Wake(*j->b);
}

bool World::IsJointEnabled(JointId id) const {
    const JointRecord* j = _impl->GetJoint(id, "IsJointEnabled");
    return j && j->constraint->isEnabled();
}

}  // namespace Engine::Physics
