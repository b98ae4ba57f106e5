// Turns Bullet's contact manifolds into per-step enter and exit events.
#include <algorithm>
#include <limits>

#include "engine/physics/src/Impl.h"

namespace Engine::Physics {

namespace {

// A contact this close counts as touching even before the solver pushes on it.
constexpr float TouchSlop = 0.005f;

uint64_t PairKey(const ColliderRecord& a, const ColliderRecord& b) {
    const uint32_t lo = std::min(a.id.index, b.id.index), hi = std::max(a.id.index, b.id.index);
    return (uint64_t(hi) << 32) | lo;
}

}  // namespace

Party World::Impl::MakeParty(const ColliderRecord& c) const {
    Party p;
    p.collider = c.id;
    p.colliderUser = c.userValue;
    p.trigger = c.trigger;
    if (c.body) {
        p.body = c.body->id;
        p.bodyUser = c.body->userValue;
        if (c.body->character) p.character = c.body->character->id;
    }
    return p;
}

ColliderRecord* World::Impl::ColliderOfContact(const btCollisionObject* object, int childIndex,
                                               const btVector3& point) const {
    const ObjectOwner* owner = OwnerOf(object);
    if (!owner) return nullptr;
    if (owner->collider) return owner->collider;
    const BodyRecord* b = owner->body;
    if (!b || b->children.empty()) return nullptr;
    if (b->children.size() == 1) return b->children.front();
    if (childIndex >= 0 && size_t(childIndex) < b->children.size()) return b->children[size_t(childIndex)];
    // Swept (continuous) contacts carry no child index: take the child nearest the point.
    ColliderRecord* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < b->compound->getNumChildShapes(); ++i) {
        btVector3 lo, hi;
        b->compound->getChildShape(i)->getAabb(
            object->getWorldTransform() * b->compound->getChildTransform(i), lo, hi);
        const btVector3 clamped(std::clamp(point.x(), lo.x(), hi.x()), std::clamp(point.y(), lo.y(), hi.y()),
                                std::clamp(point.z(), lo.z(), hi.z()));
        const float d = clamped.distance2(point);
        if (d < bestDistance) {
            bestDistance = d;
            best = b->children[size_t(i)];
        }
    }
    return best;
}

void World::Impl::CollectEvents() {
    scratchCollisions.clear();
    scratchTriggers.clear();
    pendingContacts.clear();

    const int count = dispatcher->getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const ObjectOwner* o0 = OwnerOf(manifold->getBody0());
        const ObjectOwner* o1 = OwnerOf(manifold->getBody1());
        if (!o0 || !o1) continue;
        const bool triggerPair = o0->trigger || o1->trigger;

        // A point that names the pair: one actually touching, else one the solver pushed on ahead of
        // touching (a speculative or swept contact).
        const btManifoldPoint* representative = nullptr;
        bool within = false, pushed = false;
        for (int i = 0; i < points; ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            const bool close = p.getDistance() <= (triggerPair ? 0.0f : TouchSlop);
            const bool push = !triggerPair && p.getAppliedImpulse() > 0.0f;
            if (close && !within) representative = &p;
            if (push && !representative) representative = &p;
            within = within || close;
            pushed = pushed || push;
        }
        if (!representative) continue;
        ColliderRecord* c0 = ColliderOfContact(manifold->getBody0(), representative->m_index0,
                                               representative->m_positionWorldOnA);
        ColliderRecord* c1 = ColliderOfContact(manifold->getBody1(), representative->m_index1,
                                               representative->m_positionWorldOnB);
        if (!c0 || !c1 || c0 == c1) continue;
        const BodyType m0 = c0->body ? c0->body->type : BodyType::Static;
        const BodyType m1 = c1->body ? c1->body->type : BodyType::Static;
        if (triggerPair) {
            if (m0 == BodyType::Static && m1 == BodyType::Static) continue;
        } else if (m0 != BodyType::Dynamic && m1 != BodyType::Dynamic) {
            continue;
        }

        const uint64_t key = PairKey(*c0, *c1);
        // `a` is the collider in the lower slot; contacts and impulse are stored from its side.
        const bool zeroIsA = c0->id.index < c1->id.index;
        const PairState state{zeroIsA ? c0->id : c1->id, zeroIsA ? c1->id : c0->id};
        if (triggerPair) {
            scratchTriggers.try_emplace(key, state);
            continue;
        }
        // Entering needs real touch; staying only needs the solver to keep pushing (resting jitter).
        const bool touching = within || (pushed && touchingCollisions.contains(key));
        PendingContacts& pending = pendingContacts[key];
        if (touching) {
            pending.touching = true;
            scratchCollisions.try_emplace(key, state);
        }
        const float sign = zeroIsA ? 1.0f : -1.0f;
        for (int i = 0; i < points; ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            pending.impulse += (p.m_normalWorldOnB * p.getAppliedImpulse() +
                                p.m_lateralFrictionDir1 * p.m_appliedImpulseLateral1 +
                                p.m_lateralFrictionDir2 * p.m_appliedImpulseLateral2) *
                               sign;
            if (p.getDistance() > TouchSlop && p.getAppliedImpulse() <= 0.0f) continue;
            ContactPoint cp;
            // The point on body 1: swept contacts put body 0's point at its centre, not its surface.
            cp.point = ToVec(p.m_positionWorldOnB);
            // Bullet's normal points from body 1 toward body 0, i.e. it pushes body 0 away.
            cp.normal = ToVec(p.m_normalWorldOnB * sign);
            cp.separation = p.getDistance();
            pending.contacts.push_back(cp);
        }
    }

    // Impulse spent stopping a body before it touches (speculative and swept contacts) belongs to the
    // impact: carry it until the pair touches, drop it if the pair parts first.
    scratchApproaches.clear();
    for (auto& [key, pending] : pendingContacts) {
        const auto carried = approaches.find(key);
        if (carried != approaches.end()) pending.impulse += carried->second;
        if (!pending.touching) scratchApproaches.emplace(key, pending.impulse);
    }
    approaches.swap(scratchApproaches);

    auto party = [&](ColliderId id) {
        const ColliderRecord* c = colliders.Find(id);
        return c ? MakeParty(*c) : Party{};
    };
    auto alive = [&](const PairState& s) { return colliders.Find(s.a) && colliders.Find(s.b); };

    for (const auto& [key, state] : scratchCollisions) {
        if (touchingCollisions.contains(key)) continue;
        const PendingContacts& pending = pendingContacts[key];
        CollisionEvent forA{party(state.a), party(state.b), pending.contacts, ToVec(pending.impulse)};
        CollisionEvent forB{forA.other, forA.self, pending.contacts, -forA.impulse};
        for (ContactPoint& cp : forB.contacts)
            cp.normal = -cp.normal;
        collisionEnters.push_back(std::move(forA));
        collisionEnters.push_back(std::move(forB));
    }
    for (const auto& [key, state] : touchingCollisions) {
        if (scratchCollisions.contains(key) || !alive(state)) continue;
        const Party a = party(state.a), b = party(state.b);
        collisionExits.push_back({a, b, {}, Vector3(0.0f)});
        collisionExits.push_back({b, a, {}, Vector3(0.0f)});
    }
    for (const auto& [key, state] : scratchTriggers) {
        if (touchingTriggers.contains(key)) continue;
        const Party a = party(state.a), b = party(state.b);
        triggerEnters.push_back({a, b});
        triggerEnters.push_back({b, a});
    }
    for (const auto& [key, state] : touchingTriggers) {
        if (scratchTriggers.contains(key) || !alive(state)) continue;
        const Party a = party(state.a), b = party(state.b);
        triggerExits.push_back({a, b});
        triggerExits.push_back({b, a});
    }
    touchingCollisions.swap(scratchCollisions);
    touchingTriggers.swap(scratchTriggers);

    // Hash order is not meaningful; hand events out in a stable order.
    auto byParties = [](const auto& x, const auto& y) {
        return std::pair(x.self.collider.index, x.other.collider.index) <
               std::pair(y.self.collider.index, y.other.collider.index);
    };
    std::sort(collisionEnters.begin(), collisionEnters.end(), byParties);
    std::sort(collisionExits.begin(), collisionExits.end(), byParties);
    std::sort(triggerEnters.begin(), triggerEnters.end(), byParties);
    std::sort(triggerExits.begin(), triggerExits.end(), byParties);
}

}  // namespace Engine::Physics
