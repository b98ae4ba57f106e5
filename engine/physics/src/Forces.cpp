// Forces, torques and explosions on dynamic bodies.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/src/Geometry.h"
#include "engine/physics/src/Impl.h"

namespace Engine::Physics {

namespace {

/// The body if it can take forces; logs bad vectors.
BodyRecord* ForceTarget(const World::Impl& impl, BodyId id, const Vector3& v, std::string_view op) {
    // A body is returned only for a valid handle, a finite vector and a dynamic type. The type
    // check comes last, so a bad vector is logged even when the body is static or kinematic, while
    // a good vector on such a body is dropped silently.
    BodyRecord* b = impl.GetBody(id, op);
    if (!b) return nullptr;
    if (!IsFinite(v)) {
        Log::Error("Physics: {}: vector for body {} is not finite", op, id.index);
        return nullptr;
    }
    if (b->type != BodyType::Dynamic) return nullptr;
    // Bullet does not integrate a sleeping body, so it has to be awake before the caller's push
    // can move it.
    b->rb->activate(true);
    return b;
}

// `arm` runs from the centre of mass to the point of application in world axes; null pushes
// through the centre and adds no spin. Bullet divides by mass, so the modes that ignore mass
// multiply by it first: an acceleration of 3 on a mass of 4 becomes a force of 12. Forces build up
// until the step uses them, whereas impulses change the velocity at once.
void Push(btRigidBody& rb, float mass, const btVector3& v, const btVector3* arm, PushMode mode) {
    const btVector3 zero(0, 0, 0);
    const btVector3& rel = arm ? *arm : zero;
    switch (mode) {
        case PushMode::Force:
            rb.applyForce(v, rel);
            break;
        case PushMode::Acceleration:
            rb.applyForce(v * mass, rel);
            break;
        case PushMode::Impulse:
            rb.applyImpulse(v, rel);
            break;
        case PushMode::VelocityChange:
            rb.applyImpulse(v * mass, rel);
            break;
    }
}

}  // namespace

void World::AddForce(BodyId id, const Vector3& force, PushMode mode) {
    if (BodyRecord* b = ForceTarget(*_impl, id, force, "AddForce"))
        Push(*b->rb, b->mass, ToBt(force), nullptr, mode);
}

void World::AddForceAt(BodyId id, const Vector3& force, const Vector3& worldPoint, PushMode mode) {
    // ForceTarget checks just one vector, so the point needs its own test.
    if (!IsFinite(worldPoint)) {
        Log::Error("Physics: AddForceAt: point is not finite");
        return;
    }
    if (BodyRecord* b = ForceTarget(*_impl, id, force, "AddForceAt")) {
        // The rigid body's origin is its centre of mass, which can differ from the body origin, so
        // the arm must be measured from here and not from the body's pose.
        const btVector3 arm = ToBt(worldPoint) - b->rb->getWorldTransform().getOrigin();
        Push(*b->rb, b->mass, ToBt(force), &arm, mode);
    }
}

void World::AddTorque(BodyId id, const Vector3& torque, PushMode mode) {
    BodyRecord* b = ForceTarget(*_impl, id, torque, "AddTorque");
    if (!b) return;
    btRigidBody& rb = *b->rb;
    const btVector3 t = ToBt(torque);
    const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
    // World inertia = R · diag(I) · Rᵀ, for modes that ignore mass.
    const btVector3 local = basis.transpose() * t;
    // The inertia is diagonal only in the body's principal axes, hence the turn into them and
    // back. Unrotated, inertia (2, 4, 5) and torque (0, 3, 0) give (0, 12, 0), which Bullet
    // divides by 4 to reach the requested 3.
    const btVector3 scaled = basis * (local * rb.getLocalInertia());
    switch (mode) {
        case PushMode::Force:
            rb.applyTorque(t);
            break;
        case PushMode::Acceleration:
            rb.applyTorque(scaled);
            break;
        case PushMode::Impulse:
            rb.applyTorqueImpulse(t);
            break;
        case PushMode::VelocityChange:
            // Setting the velocity bypasses the angular factor that Bullet applies to torques, so
            // it is multiplied in here to keep locked axes still.
            rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor());
            break;
    }
}

void World::ApplyExplosion(BodyId id, const Explosion& e) {
    if (!IsFinite(e.centre) || !std::isfinite(e.strength) || !std::isfinite(e.radius) || e.radius < 0.0f ||
        !std::isfinite(e.lift)) {
        Log::Error("Physics: ApplyExplosion: strength {}, radius {} or lift {} is not usable", e.strength,
                   e.radius, e.lift);
        return;
    }
    BodyRecord* b = ForceTarget(*_impl, id, e.centre, "ApplyExplosion");
    if (!b) return;
    const Pose pose = _impl->BodyPose(*b);
    const Vector3 centreOfMass = ToVec(b->rb->getWorldTransform().getOrigin());
    // Starting from the centre of mass gives a body without solid colliders a point to be pushed
    // at; a collider replaces it only when strictly nearer.
    Vector3 point = centreOfMass;
    float best = glm::length(centreOfMass - e.centre);
    for (const ColliderRecord* c : b->children) {
        const Vector3 p = ClosestPointOnShape(c->shape, Compose(pose, c->local), e.centre);
        const float d = glm::length(p - e.centre);
        if (d < best) {
            best = d;
            point = p;
        }
    }
    if (best > e.radius) return;
    // Strength fades linearly to zero at the radius: 4 away with radius 10 leaves 0.6 of it. A
    // zero radius gets here only at distance zero, where the division would be 0/0.
    const float falloff = e.radius > 0.0f ? 1.0f - best / e.radius : 1.0f;
    // Lowering the origin tilts the push upward without changing the falloff. A point 2 away,
    // level with the centre, is thrown at 45 degrees by a lift of 2.
    const Vector3 origin = e.centre - Math::Up() * e.lift;
    Vector3 direction = Math::Normalized(point - origin);
    // With the centre inside a collider and no lift, the nearest point is the centre itself and
    // gives no direction, so the centre of mass is tried next, then straight up.
    if (direction == Vector3(0.0f)) direction = Math::Normalized(centreOfMass - origin);
    if (direction == Vector3(0.0f)) direction = Math::Up();
    const btVector3 arm = ToBt(point) - b->rb->getWorldTransform().getOrigin();
    Push(*b->rb, b->mass, ToBt(direction * (e.strength * falloff)), &arm, e.mode);
}

void World::Explode(const Explosion& explosion, LayerMask layers) {
    // Written as a negation so that a NaN radius is turned away too.
    if (!(explosion.radius > 0.0f)) return;
    QueryFilter filter;
    filter.layers = layers;
    filter.triggers = TriggerHandling::Ignore;
    std::vector<BodyId> pushed;
    for (const Party& p : OverlapSphere(explosion.centre, explosion.radius, filter)) {
        // Hits name colliders, so a body with several could come up repeatedly; `pushed` limits it
        // to one push. Colliders without a body have nothing to move.
        if (p.body.IsNull() || std::find(pushed.begin(), pushed.end(), p.body) != pushed.end()) continue;
        pushed.push_back(p.body);
        ApplyExplosion(p.body, explosion);
    }
}

}  // namespace Engine::Physics
