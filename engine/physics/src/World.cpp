// World lifetime, settings, layers, stepping and handle lookup.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/physics/src/Geometry.h"
#include "engine/physics/src/Impl.h"

namespace Engine::Physics {

namespace {

// Colliders inside one compound body may sit on different layers; Bullet asks us per child pair.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const ColliderRecord* ca = ColliderOfShape(a);
    const ColliderRecord* cb = ColliderOfShape(b);
    if (!ca || !cb || ca->world != cb->world) return true;
    return ca->world->layers.Collide(ca->layer, cb->layer);
}

btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return std::sqrt(std::max(0.0f, a->getFriction() * b->getFriction()));
}

btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

// Per-collider materials for bodies made of several colliders (the object only holds one value).
bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int) {
    const ColliderRecord* c0 = ColliderOfWrapper(w0);
    const ColliderRecord* c1 = ColliderOfWrapper(w1);
    if (c0 && c1) {
        point.m_combinedFriction = std::sqrt(std::max(0.0f, c0->material.friction * c1->material.friction));
        point.m_combinedRestitution = std::max(c0->material.restitution, c1->material.restitution);
    }
    return true;
}

void InstallBulletHooks() {
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    gContactAddedCallback = &ContactAdded;
    gCalculateCombinedFrictionCallback = &CombineFriction;
    gCalculateCombinedRestitutionCallback = &CombineRestitution;
}

}  // namespace

ColliderRecord* ColliderOfShape(const btCollisionShape* shape) {
    if (!shape || shape->getUserIndex() != OwnedTag) return nullptr;
    return static_cast<ColliderRecord*>(shape->getUserPointer());
}

ColliderRecord* ColliderOfWrapper(const btCollisionObjectWrapper* wrapper) {
    for (const btCollisionObjectWrapper* w = wrapper; w; w = w->m_parent)
        if (ColliderRecord* c = ColliderOfShape(w->getCollisionShape())) return c;
    if (!wrapper) return nullptr;
    const ObjectOwner* owner = OwnerOf(wrapper->getCollisionObject());
    return owner ? owner->collider : nullptr;
}

const ObjectOwner* OwnerOf(const btCollisionObject* object) {
    if (!object || object->getUserIndex() != OwnedTag) return nullptr;
    return static_cast<const ObjectOwner*>(object->getUserPointer());
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const ObjectOwner* a = OwnerOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const ObjectOwner* b = OwnerOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (!a || !b) return true;
    if (a->body && a->body == b->body) return false;
    const BodyType ma = World::Impl::Motion(*a);
    const BodyType mb = World::Impl::Motion(*b);
    if (ma == BodyType::Static && mb == BodyType::Static) return false;
    // Solid pairs only matter when something dynamic can respond; triggers watch everything moving.
    if (!a->trigger && !b->trigger && ma != BodyType::Dynamic && mb != BodyType::Dynamic) return false;
    return impl->layers.AnyCollide(a->layers, b->layers);
}

World::Impl::Impl(const WorldSettings& s) : settings(s) {
    InstallBulletHooks();
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    // A moving body's broadphase box reaches half its size ahead, so one walking steadily is re-sorted
    // into the tree every few steps rather than every step: in a crowd each re-sort meets every
    // neighbour the box overlaps. Bodies inside that reach of an active kinematic body do not fall
    // asleep, which costs a little and changes no contact.
    broadphase->setVelocityPrediction(0.5f);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    pairFilter.impl = this;
    world->getPairCache()->setOverlapFilterCallback(&pairFilter);
    // Static and sleeping objects only change when we move them, and we refresh those ourselves.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(ToBt(settings.gravity));
    world->getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
}

World::Impl::~Impl() {
    // Constraints first, then everything that references shapes, then the shapes.
    joints.ForEach([&](JointRecord& j) {
        if (j.constraint) world->removeConstraint(j.constraint.get());
    });
    bodies.ForEach([&](BodyRecord& b) {
        if (b.inWorld) world->removeRigidBody(b.rb.get());
    });
    colliders.ForEach([&](ColliderRecord& c) {
        if (c.objectInWorld) world->removeCollisionObject(c.object.get());
    });
}

namespace {

// A null handle is what a refused creation returns, so it is refused with a log line like bad data. Any
// other handle that names nothing outlived its object (or never came from this world): a programmer error.
template <class Id>
void ReportMissing(Id id, const char* kind, std::string_view op) {
    ENGINE_ASSERT(id.IsNull(), "Physics: {}: {} {} is stale", op, kind, id);
    if (id.IsNull()) Log::Error("Physics: {}: no {} (null handle)", op, kind);
}

}  // namespace

BodyRecord* World::Impl::GetBody(BodyId id, std::string_view op) const {
    BodyRecord* b = const_cast<Impl*>(this)->bodies.Find(id);
    if (!b) ReportMissing(id, "body", op);
    return b;
}

ColliderRecord* World::Impl::GetCollider(ColliderId id, std::string_view op) const {
    ColliderRecord* c = const_cast<Impl*>(this)->colliders.Find(id);
    if (!c) ReportMissing(id, "collider", op);
    return c;
}

JointRecord* World::Impl::GetJoint(JointId id, std::string_view op) const {
    JointRecord* j = const_cast<Impl*>(this)->joints.Find(id);
    if (!j) ReportMissing(id, "joint", op);
    return j;
}

CharacterRecord* World::Impl::GetCharacter(CharacterId id, std::string_view op) const {
    CharacterRecord* c = const_cast<Impl*>(this)->characters.Find(id);
    if (!c) ReportMissing(id, "character", op);
    return c;
}

// --- World -----------------------------------------------------------------------------------

World::World(const WorldSettings& settings) : _impl(std::make_unique<Impl>(settings)) {}
World::~World() = default;

void World::SetGravity(const Vector3& gravity) {
    if (!IsFinite(gravity)) {
        Log::Error("Physics: SetGravity: gravity is not finite");
        return;
    }
    _impl->settings.gravity = gravity;
    _impl->world->setGravity(ToBt(gravity));
    _impl->bodies.ForEach([&](BodyRecord& b) { _impl->ApplyGravity(b); });
}

Vector3 World::Gravity() const {
    return _impl->settings.gravity;
}
void World::SetQueriesHitTriggers(bool hit) {
    _impl->settings.queriesHitTriggers = hit;
}
bool World::QueriesHitTriggers() const {
    return _impl->settings.queriesHitTriggers;
}

const LayerTable& World::Layers() const {
    return _impl->layers;
}
bool World::SetLayerName(int layer, std::string_view name) {
    return _impl->layers.SetName(layer, name);
}

void World::SetLayerCollision(int a, int b, bool collide) {
    if (!LayerTable::IsValid(a) || !LayerTable::IsValid(b)) {
        Log::Error("Physics: SetLayerCollision: layer pair ({}, {}) is out of range", a, b);
        return;
    }
    if (_impl->layers.Collide(a, b) == collide) return;
    _impl->layers.SetCollision(a, b, collide);
    _impl->RefilterLayers(LayerBit(a) | LayerBit(b));
}

void World::SetLayers(const LayerTable& layers) {
    _impl->layers = layers;
    _impl->RefilterLayers(AllLayers);
}

void World::Step(float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) {
        Log::Error("Physics: Step: time step {} must be positive and finite", dt);
        return;
    }
    Impl& impl = *_impl;
    impl.collisionEnters.clear();
    impl.collisionExits.clear();
    impl.triggerEnters.clear();
    impl.triggerExits.clear();

    // One step of exactly dt; Bullet's own substepping stays off. It refreshes the bounds of every body
    // that moves, the kinematically moved ones included.
    for (BodyRecord* b : impl.staleAabbs)
        b->aabbStale = false;
    impl.staleAabbs.clear();
    impl.world->stepSimulation(dt, 0, dt);

    impl.hasSleepers = false;
    impl.bodies.ForEach([&](BodyRecord& b) {
        if (b.type == BodyType::Dynamic && b.inWorld) {
            if (b.rb->isActive())
                impl.SyncAttachedObjects(b);
            else
                impl.NoteSleeper(b);
        }
        b.previous = b.lastStepEnd;
        b.lastStepEnd = impl.BodyPose(b);
    });
    impl.CollectEvents();
    ++impl.stepCount;
}

uint64_t World::StepCount() const {
    return _impl->stepCount;
}
const std::vector<CollisionEvent>& World::CollisionEnters() const {
    return _impl->collisionEnters;
}
const std::vector<CollisionEvent>& World::CollisionExits() const {
    return _impl->collisionExits;
}
const std::vector<TriggerEvent>& World::TriggerEnters() const {
    return _impl->triggerEnters;
}
const std::vector<TriggerEvent>& World::TriggerExits() const {
    return _impl->triggerExits;
}

}  // namespace Engine::Physics
