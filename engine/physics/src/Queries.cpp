// Ray casts, sphere casts and sphere overlaps with layer masks and trigger handling.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/src/Geometry.h"
#include "engine/physics/src/Impl.h"

namespace Engine::Physics {

namespace {

// Filter settings shared by the callbacks. They keep a reference to it, so it must outlive the
// test. A null ignore excludes nothing.
struct Query {
    const World::Impl& impl;
    LayerMask mask;
    bool triggers;
    const BodyRecord* ignore;
};

/// Keeps the nearest hit, or the nearest hit per collider when collecting all.
struct HitList {
    bool all = false;
    std::vector<Hit> hits;

    // With all off the list never holds more than one hit, and on equal distances the first one
    // stays.
    void Add(const Hit& hit) {
        if (!all) {
            if (hits.empty())
                hits.push_back(hit);
            else if (hit.distance < hits.front().distance)
                hits.front() = hit;
            return;
        }
        // One collider can report several hits, such as triangles of a mesh. Distances 5 and then
        // 3 for the same collider leave a single entry at 3.
        for (Hit& h : hits) {
            if (h.party.collider == hit.party.collider) {
                if (hit.distance < h.distance) h = hit;
                return;
            }
        }
        hits.push_back(hit);
    }
};

// Turns Bullet's ray results into hits. needsCollision rejects whole objects cheaply by their
// combined layers; addSingleResult then finds the exact collider and filters again, because a
// body's colliders may sit on different layers.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const Query& q, HitList& out, const btVector3& from, float length)
        : query(q), list(out), origin(from), distance(length) {}
    const Query& query;
    HitList& list;
    btVector3 origin;
    float distance;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return query.impl.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                       query.mask, query.triggers, query.ignore);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const ColliderRecord* c =
            query.impl.ColliderOfQueryHit(result.m_collisionObject, result.m_localShapeInfo);
        // Returning the unchanged fraction makes a rejected hit leave the ray at its current
        // length, so colliders behind it can still be found.
        if (!c || !(LayerBit(c->layer) & query.mask) || (c->trigger && !query.triggers))
            return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        normal.safeNormalize();
        Hit hit;
        // The fraction is a share of the tested segment: 0.25 of a length of 20 is a distance of
        // 5.
        hit.distance = result.m_hitFraction * distance;
        hit.point = ToVec(origin) + ToVec(direction) * hit.distance;
        hit.normal = ToVec(normal);
        hit.party = query.impl.MakeParty(*c);
        list.Add(hit);
        m_collisionObject = result.m_collisionObject;
        // Shrinking the fraction lets Bullet skip anything farther away. When collecting all it
        // stays at its initial 1, or hits beyond the first would be lost.
        if (!list.all) m_closestHitFraction = result.m_hitFraction;
        return m_closestHitFraction;
    }
    // Must be set to the unit direction before the test; left at zero, every hit point would equal
    // the origin.
    btVector3 direction{0, 0, 0};
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const Query& q, HitList& out, float length) : query(q), list(out), distance(length) {}
    const Query& query;
    HitList& list;
    float distance;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return query.impl.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                       query.mask, query.triggers, query.ignore);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // A sweep that starts inside something reports it at fraction 0; those are not hits.
        if (result.m_hitFraction <= 0.0f) return m_closestHitFraction;
        const ColliderRecord* c =
            query.impl.ColliderOfQueryHit(result.m_hitCollisionObject, result.m_localShapeInfo);
        if (!c || !(LayerBit(c->layer) & query.mask) || (c->trigger && !query.triggers))
            return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        normal.safeNormalize();
        Hit hit;
        hit.distance = result.m_hitFraction * distance;
        // For sweeps Bullet gives this point in world space despite its name, so no transform is
        // applied. It lies on the touched surface, while distance is how far the sphere's centre
        // travelled.
        hit.point = ToVec(result.m_hitPointLocal);
        hit.normal = ToVec(normal);
        hit.party = query.impl.MakeParty(*c);
        list.Add(hit);
        if (!list.all) m_closestHitFraction = result.m_hitFraction;
        return m_closestHitFraction;
    }
};

// Gathers the distinct colliders touching the probe. contactTest reports contact points, so one
// collider can arrive many times, and the return value is 0 throughout since there is no fraction
// to narrow.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const Query& q, const btCollisionObject* p) : query(q), probe(p) {}
    const Query& query;
    const btCollisionObject* probe;
    std::vector<const ColliderRecord*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return query.impl.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                       query.mask, query.triggers, query.ignore);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may also report points across a small gap; only touching (0) or penetrating
        // (negative) ones count as overlap.
        if (point.getDistance() > 0.0f) return 0;
        // The probe can be on either side of the pair.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
        const ColliderRecord* c = ColliderOfWrapper(other);
        if (!c || !(LayerBit(c->layer) & query.mask) || (c->trigger && !query.triggers)) return 0;
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

// Infinity is an allowed distance, because ClipToWorld shortens it later; NaN needs its own test
// since it would slip past the comparison with 0.
bool ValidRay(const Vector3& origin, const Vector3& direction, float maxDistance, std::string_view op) {
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) || maxDistance < 0.0f) {
        Log::Error("Physics: {}: origin, direction or distance is not usable", op);
        return false;
    }
    if (glm::length(direction) < 1e-6f) {
        Log::Error("Physics: {}: direction is zero", op);
        return false;
    }
    return true;
}

}  // namespace

bool World::Impl::IncludeTriggers(TriggerHandling handling) const {
    switch (handling) {
        case TriggerHandling::Ignore:
            return false;
        case TriggerHandling::Include:
            return true;
        case TriggerHandling::UseDefault:
            break;
    }
    return settings.queriesHitTriggers;
}

// Object-level filter used before shapes are tested. Objects without an owner are never accepted,
// and passing here does not settle the layer of the collider finally hit.
bool World::Impl::AcceptObject(const btCollisionObject* object, LayerMask mask, bool triggers,
                               const BodyRecord* ignore) const {
    const ObjectOwner* owner = OwnerOf(object);
    if (!owner) return false;
    if (owner->trigger && !triggers) return false;
    // An owner may have no body, so without the null check an unset ignore would match it.
    if (ignore && owner->body == ignore) return false;
    return (owner->layers & mask) != 0;
}

// Maps a hit to one collider: directly when the object belongs to one, through the only child of a
// body, or by the child index for a body with several. Null means it cannot be told, and callers
// drop the hit.
ColliderRecord* World::Impl::ColliderOfQueryHit(const btCollisionObject* object,
                                                const btCollisionWorld::LocalShapeInfo* info) const {
    const ObjectOwner* owner = OwnerOf(object);
    if (!owner) return nullptr;
    if (owner->collider) return owner->collider;
    const BodyRecord* b = owner->body;
    if (!b || b->children.empty()) return nullptr;
    if (b->children.size() == 1) return b->children.front();
    // Compound children report their index as the "triangle" of the hit.
    if (info && info->m_triangleIndex >= 0 && size_t(info->m_triangleIndex) < b->children.size())
        return b->children[size_t(info->m_triangleIndex)];
    return nullptr;
}

// direction must be of unit length, so each t is a distance to the far side on one axis. With
// bounds from -10 to 10, a start at 0 and direction (1, 0, 0), exit is 10 and the limit 11: a
// maxDistance of 5 stays 5, infinity becomes 11.
float World::Impl::ClipToWorld(const btVector3& from, const btVector3& direction, float maxDistance) const {
    // Bullet needs a finite segment: stop where the ray leaves everything in the world.
    btVector3 lo, hi;
    broadphase->getBroadphaseAabb(lo, hi);
    float exit = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = direction[axis];
        float t = 0.0f;
        // A component this close to zero would give a huge or undefined quotient, so the axis is
        // left out.
        if (d > 1e-12f)
            t = (hi[axis] - from[axis]) / d;
        else if (d < -1e-12f)
            t = (lo[axis] - from[axis]) / d;
        else
            continue;
        // The largest t can overshoot the true exit but cannot stop short of it; a ray leading
        // away from the bounds gives negative values and leaves exit at 0.
        exit = std::max(exit, t);
    }
    const float limit = exit + 1.0f;
    return std::isfinite(maxDistance) ? std::min(maxDistance, limit) : limit;
}

namespace {

std::vector<Hit> RunRay(const World::Impl& impl, const Vector3& origin, const Vector3& direction,
                        float maxDistance, const QueryFilter& filter, bool all) {
    // Must come first: ClipToWorld and rayTest both read the broadphase, whose boxes can be stale
    // for objects moved since the last step.
    impl.RefreshAabbs();
    HitList list;
    list.all = all;
    const btVector3 from = ToBt(origin);
    const btVector3 dir = ToBt(glm::normalize(direction));
    const float length = impl.ClipToWorld(from, dir, maxDistance);
    // A maxDistance of 0 ends here with no hits.
    if (length <= 0.0f) return {};
    // Find is used rather than GetBody, since an unset ignoreBody is normal and must not be
    // reported.
    Query query{impl, filter.layers, impl.IncludeTriggers(filter.triggers),
                impl.bodies.Find(filter.ignoreBody)};
    RayCallback callback(query, list, from, length);
    callback.direction = dir;
    impl.world->rayTest(from, from + dir * length, callback);
    // Hits arrive in broadphase order, not by distance.
    std::sort(list.hits.begin(), list.hits.end(),
              [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    return list.hits;
}

std::vector<Hit> RunSphere(const World::Impl& impl, const Vector3& origin, float radius,
                           const Vector3& direction, float maxDistance, const QueryFilter& filter, bool all) {
    impl.RefreshAabbs();
    HitList list;
    list.all = all;
    const btVector3 from = ToBt(origin);
    const btVector3 dir = ToBt(glm::normalize(direction));
    const float length = impl.ClipToWorld(from, dir, maxDistance);
    if (length <= 0.0f) return {};
    Query query{impl, filter.layers, impl.IncludeTriggers(filter.triggers),
                impl.bodies.Find(filter.ignoreBody)};
    SweepCallback callback(query, list, length);
    btSphereShape sphere(radius);
    const btTransform start(btQuaternion::getIdentity(), from);
    const btTransform end(btQuaternion::getIdentity(), from + dir * length);
    // Both transforms have identity rotation, so the sphere only translates; the last argument
    // allows no penetration.
    impl.world->convexSweepTest(&sphere, start, end, callback, 0.0f);
    std::sort(list.hits.begin(), list.hits.end(),
              [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    return list.hits;
}

}  // namespace

std::optional<Hit> World::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  const QueryFilter& filter) const {
    if (!ValidRay(origin, direction, maxDistance, "CastRay")) return std::nullopt;
    std::vector<Hit> hits = RunRay(*_impl, origin, direction, maxDistance, filter, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

// Gives at most one hit per collider, nearest first.
std::vector<Hit> World::CastRayAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                   const QueryFilter& filter) const {
    if (!ValidRay(origin, direction, maxDistance, "CastRayAll")) return {};
    return RunRay(*_impl, origin, direction, maxDistance, filter, true);
}

std::optional<Hit> World::CastSphere(const Vector3& origin, float radius, const Vector3& direction,
                                     float maxDistance, const QueryFilter& filter) const {
    if (!ValidRay(origin, direction, maxDistance, "CastSphere")) return std::nullopt;
    if (!std::isfinite(radius) || radius <= 0.0f) {
        Log::Error("Physics: CastSphere: radius {} must be positive", radius);
        return std::nullopt;
    }
    std::vector<Hit> hits = RunSphere(*_impl, origin, radius, direction, maxDistance, filter, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<Hit> World::CastSphereAll(const Vector3& origin, float radius, const Vector3& direction,
                                      float maxDistance, const QueryFilter& filter) const {
    if (!ValidRay(origin, direction, maxDistance, "CastSphereAll")) return {};
    if (!std::isfinite(radius) || radius <= 0.0f) {
        Log::Error("Physics: CastSphereAll: radius {} must be positive", radius);
        return {};
    }
    return RunSphere(*_impl, origin, radius, direction, maxDistance, filter, true);
}

std::vector<Party> World::OverlapSphere(const Vector3& centre, float radius,
                                        const QueryFilter& filter) const {
    if (!IsFinite(centre) || !std::isfinite(radius) || radius <= 0.0f) {
        Log::Error("Physics: OverlapSphere: centre or radius {} is not usable", radius);
        return {};
    }
    const Impl& impl = *_impl;
    impl.RefreshAabbs();
    btSphereShape sphere(radius);
    // The probe is never added to the world; sphere must stay alive as long as it is used, since
    // setCollisionShape stores the pointer.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    Query query{impl, filter.layers, impl.IncludeTriggers(filter.triggers),
                impl.bodies.Find(filter.ignoreBody)};
    OverlapCallback callback(query, &probe);
    impl.world->contactTest(&probe, callback);
    std::vector<Party> out;
    out.reserve(callback.found.size());
    for (const ColliderRecord* c : callback.found)
        out.push_back(impl.MakeParty(*c));
    return out;
}

}  // namespace Engine::Physics
