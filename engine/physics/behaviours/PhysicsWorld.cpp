/*
 * Runs the simulation for a scene and translates between its behaviours and the native bodies and
 * colliders. Enabled behaviours sit in live lists; colliders and bodies also get a numeric key,
 * through which native contacts and query hits are traced back to them. Attachment work waits in a
 * queue until Flush, which runs ahead of each step and each query. A step pushes transforms in,
 * simulates, writes poses back and only then calls listeners, so callbacks see the finished state.
 * The accumulator kept here has to match the frame loop's, or interpolated poses would be blended
 * for the wrong moment.
 */
#include "engine/physics/behaviours/PhysicsWorld.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/behaviours/CharacterController.h"
#include "engine/physics/behaviours/Collision.h"
#include "engine/physics/behaviours/ContactListener.h"
#include "engine/physics/behaviours/Joints.h"
#include "engine/physics/behaviours/MeshCollider.h"
#include "engine/physics/behaviours/PhysicsSettings.h"
#include "engine/physics/behaviours/PrimitiveColliders.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/physics/behaviours/TriangleListAsset.h"

#include <algorithm>
#include <filesystem>

namespace Engine::Physics {

namespace {

constexpr const char* SettingsFile = "physics.json";

// Null covers both a missing file and one that fails to load, but only the failure is logged. The
// caller then falls back to layer names alone.
const PhysicsSettings* ProjectSettings() {
    const auto path = Assets::Resolve(SettingsFile);
    std::error_code ec;
    // The overload taking an error code does not throw; a file system error counts as no file.
    if (!path || !std::filesystem::exists(*path, ec)) return nullptr;
    std::string error;
    const PhysicsSettings* settings = Assets::Load<PhysicsSettings>(SettingsFile, &error);
    if (!settings) Log::Error("Physics settings \"{}\" not used: {}", SettingsFile, error);
    return settings;
}

/// Runs `fn` on every active, enabled behaviour of `object`, as the list was when delivery began.
template <class Fn>
void DeliverTo(GameObject& object, Fn&& fn) {
    // The listener pointer comes from a cast of the same behaviour, so it may be used only while
    // the Ref still resolves.
    struct Target {
        Ref<Behaviour> alive;
        IContactListener* listener;
    };
    // Gathered before any call because a callback may add or remove behaviours, which would upset
    // a loop over the object itself.
    std::vector<Target> targets;
    for (size_t i = 0; i < object.BehaviourCount(); ++i) {
        Behaviour* b = object.BehaviourAt(i);
        if (auto* listener = dynamic_cast<IContactListener*>(b)) targets.push_back({b, listener});
    }
    for (const Target& t : targets) {
        Behaviour* b = t.alive.Get();
        // Tested right before each call, so a behaviour switched off or destroyed by an earlier
        // listener is passed over.
        if (b && b->IsActiveAndEnabled() && !b->IsBeingDestroyed()) fn(*t.listener);
    }
}

}  // namespace

// An item's _slot is its index in the list, negative while it is not listed. That makes a second
// add harmless and lets removal find the item without a search.
template <class T>
void PhysicsWorld::AddLive(std::vector<T*>& list, T& item) {
    if (item._slot >= 0) return;
    item._slot = static_cast<int>(list.size());
    list.push_back(&item);
}

// Moves the last item into the gap, so removal takes constant time but does not keep the order.
// Removing B from [A, B, C, D] leaves [A, D, C], with D now in slot 1.
template <class T>
void PhysicsWorld::RemoveLive(std::vector<T*>& list, T& item) {
    if (item._slot < 0) return;
    const size_t at = static_cast<size_t>(item._slot);
    list[at] = list.back();
    list[at]->_slot = item._slot;
    list.pop_back();
    // Has to come last: when the item is itself the last in the list, the lines above write its
    // old slot back into it.
    item._slot = -1;
}

PhysicsWorld::PhysicsWorld(Engine::World& world, const PhysicsSettings* settings)
    : _world(world), _settings(settings) {
    // Scenes name these types in their data; touching them here keeps their registration linked in wherever
    // the physics world is.
    (void)Rigidbody::StaticType();
    (void)BoxCollider::StaticType();
    (void)SphereCollider::StaticType();
    (void)CapsuleCollider::StaticType();
    (void)MeshCollider::StaticType();
    (void)CharacterController::StaticType();
    (void)HingeJoint::StaticType();
    (void)ConeTwistJoint::StaticType();
    (void)FixedJoint::StaticType();
    (void)TriangleListAsset::StaticType();
    (void)PhysicsSettings::StaticType();
}

// Does its work once, at the first Flush or Native() call. If ApplySettings ran earlier the flag
// is already set, and the project file is not read.
void PhysicsWorld::EnsureConfigured() {
    if (_configured) return;
    _configured = true;
    if (!_settings) _settings = ProjectSettings();
    if (_settings)
        ApplySettings(*_settings);
    else
        RefreshLayerNames();
}

PhysicsWorld::~PhysicsWorld() {
    // Behaviours are gone before systems; anything still listed must not reach back into us.
    for (Collider* c : _colliders)
        c->_system = nullptr;
    for (Rigidbody* b : _bodies)
        b->_system = nullptr;
    for (Joint* j : _joints)
        j->_system = nullptr;
}

PhysicsWorld& PhysicsWorld::Install(Engine::World& world, const PhysicsSettings* settings) {
    if (PhysicsWorld* existing = world.GetSystem<PhysicsWorld>()) {
        // An existing system takes new settings at once, while null leaves its current ones alone.
        // A newly added system holds them until first use.
        if (settings) existing->ApplySettings(*settings);
        return *existing;
    }
    return world.AddSystem<PhysicsWorld>(world, settings);
}

PhysicsWorld* PhysicsWorld::Find() {
    Engine::World* world = Engine::World::Current();
    return world ? world->GetSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld* PhysicsWorld::Get() {
    Engine::World* world = Engine::World::Current();
    if (!world) return nullptr;
    if (PhysicsWorld* existing = world->GetSystem<PhysicsWorld>()) return existing;
    return &Install(*world);
}

// ------------------------------------------------------------------------------------------------ settings

void PhysicsWorld::ApplySettings(const PhysicsSettings& settings) {
    _configured = true;
    _settings = &settings;
    _native.SetGravity(settings.gravity);
    _native.SetQueriesHitTriggers(settings.queriesHitTriggers);
    // The table is built from scratch, so collision rules from earlier settings do not carry over.
    _native.SetLayers(settings.BuildLayerTable());
}

void PhysicsWorld::RefreshLayerNames() {
    _configured = true;
    // Starts from the current table to keep its collision rules. All names are cleared before the
    // new ones go in, so a layer the project no longer names ends up blank instead of keeping its
    // old name.
    LayerTable table = _native.Layers();
    for (int i = 0; i < LayerCount; ++i)
        table.SetName(i, {});
    for (int i = 0; i < LayerCount; ++i)
        if (!Layers::Name(i).empty()) table.SetName(i, Layers::Name(i));
    _native.SetLayers(table);
}

// ------------------------------------------------------------------------------------------------ registry

void PhysicsWorld::AddCollider(Collider& c) {
    // The key is given once and survives disabling and enabling. Numbering starts at 1, which
    // leaves 0 free to mean "no key yet"; colliders and bodies draw from the same counter.
    if (c._key == 0) c._key = NewKey();
    AddLive(_colliders, c);
    _colliderKeys[c._key] = &c;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    RemoveLive(_colliders, c);
    // From here on, lookups with this key give null, so contacts and hits that still carry it are
    // dropped. The collider keeps the key for its next registration.
    _colliderKeys.erase(c._key);
}

void PhysicsWorld::AddRigidbody(Rigidbody& b) {
    if (b._key == 0) b._key = NewKey();
    AddLive(_bodies, b);
    _bodyKeys[b._key] = &b;
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& b) {
    RemoveLive(_bodies, b);
    _bodyKeys.erase(b._key);
}

void PhysicsWorld::AddJoint(Joint& j) {
    AddLive(_joints, j);
    // Building the joint is left to the next Flush, which attaches queued colliders first.
    _jointsDirty = true;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    RemoveLive(_joints, j);
}

// The _queued flag keeps a collider in the queue at most once, however many changes it sees
// between two flushes.
void PhysicsWorld::Queue(Collider& c) {
    if (c._queued) return;
    c._queued = true;
    _queue.emplace_back(&c);
}

Collider* PhysicsWorld::FindCollider(uint64_t userValue) const {
    const auto it = _colliderKeys.find(userValue);
    return it == _colliderKeys.end() ? nullptr : it->second;
}

Rigidbody* PhysicsWorld::FindRigidbody(uint64_t userValue) const {
    const auto it = _bodyKeys.find(userValue);
    return it == _bodyKeys.end() ? nullptr : it->second;
}

void PhysicsWorld::Flush() {
    EnsureConfigured();
    // A Flush called from within Attach or Reconcile returns here. Colliders queued meanwhile are
    // picked up by the outer loop.
    if (_flushing) return;
    _flushing = true;
    while (!_queue.empty()) {
        std::vector<Ref<Collider>> batch;
        // The queue is swapped out because Attach may queue more colliders, which would otherwise
        // grow the vector being walked. The outer loop repeats until nothing is added.
        batch.swap(_queue);
        for (const Ref<Collider>& ref : batch) {
            Collider* c = ref.Get();
            if (!c) continue;
            // Cleared before Attach, so that the collider can be queued again from inside it.
            c->_queued = false;
            if (c->_system == this) c->Attach();
        }
    }
    // Comes after the colliders, so joints marked dirty while those attach are handled in the same
    // flush.
    if (_jointsDirty) {
        // Cleared before the loop: if a Reconcile marks the joints again, the mark stays for the
        // next flush.
        _jointsDirty = false;
        const std::vector<Joint*> joints = _joints;
        for (Joint* j : joints)
            if (j->_system == this) j->Reconcile();
    }
    _flushing = false;
}

// ------------------------------------------------------------------------------------------------ stepping

void PhysicsWorld::SyncTransforms() {
    // Pending attachments go first, so that poses are pushed to natives that are up to date.
    Flush();
    PushTransforms();
    // Tells PrepareQuery that this frame's transforms are already in.
    _syncedFrame = _world.Time().frameCount;
}

void PhysicsWorld::PushTransforms() {
    // Walked by index, since a push may change the list and invalidate iterators.
    for (size_t i = 0; i < _bodies.size(); ++i)
        _bodies[i]->PushPose();
    for (size_t i = 0; i < _colliders.size(); ++i)
        _colliders[i]->PushPose();
    // Pushing can re-create natives (scale changes), which may queue work.
    Flush();
}

void PhysicsWorld::PullPoses() {
    // Parents first: writing a parent's pose after its child's would carry the child away.
    std::vector<std::pair<int, Rigidbody*>> order;
    order.reserve(_bodies.size());
    for (Rigidbody* b : _bodies)
        if (!b->_isKinematic && !b->_interpolate && !b->_native.IsNull()) order.emplace_back(b->Depth(), b);
    // Sorts by depth only; bodies at equal depth keep their list order. Interpolated bodies are
    // absent here because ApplyInterpolation writes theirs.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [depth, b] : order)
        b->PullPose();
}

void PhysicsWorld::ApplyInterpolation() {
    const float fixed = _world.Time().fixedDeltaTime;
    // The share of a step that has passed since the last one: 0.005 s left over with a 0.02 s step
    // gives 0.25. A step length of zero would divide by zero, so it yields 1 instead.
    const float alpha = fixed > 0 ? static_cast<float>(std::clamp(_accumulator / fixed, 0.0, 1.0)) : 1.0f;
    std::vector<std::pair<int, Rigidbody*>> order;
    for (Rigidbody* b : _bodies)
        if (!b->_isKinematic && b->_interpolate && !b->_native.IsNull()) order.emplace_back(b->Depth(), b);
    if (order.empty()) return;
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [depth, b] : order)
        b->WritePose(_native.InterpolatedPose(b->_native, alpha));
}

void PhysicsWorld::BeforeStart() {
    // Same arithmetic as the frame loop, so we know how far into the next step each frame ends.
    _accumulator += _world.Time().deltaTime;
    _stepsThisFrame = 0;
    // Less than one step has gathered, so none will run this frame and the blend must happen here.
    // With a 0.02 s step and 0.016 s frames, the first frame blends at 0.8; the second reaches
    // 0.032, steps once and blends at 0.6 from PhysicsStep.
    if (_accumulator < _world.Time().fixedDeltaTime) ApplyInterpolation();
}

void PhysicsWorld::PhysicsStep(float dt) {
    Flush();
    PushTransforms();
    for (Rigidbody* b : _bodies) {
        // Shifts the history one place towards the older end, copying from the back because the
        // ranges overlap. With three slots, [a, b, c] becomes [a, a, b], and slot 0 then takes the
        // current velocity. This must happen before the step, as the solver changes velocities on
        // contact.
        std::copy_backward(b->_velocityBefore.begin(), b->_velocityBefore.end() - 1,
                           b->_velocityBefore.end());
        b->_velocityBefore[0] = b->_native.IsNull() ? Vector3(0.0f) : _native.LinearVelocity(b->_native);
    }

    _native.Step(dt);

    // Subtracted before ApplyInterpolation, which needs the time left after this step.
    _accumulator -= dt;
    // At the step limit the remaining time is dropped, so the blend factor for this step becomes
    // 0.
    if (++_stepsThisFrame >= _world.Options().maxPhysicsStepsPerFrame) _accumulator = 0;
    PullPoses();
    ApplyInterpolation();
    // Writing poses back may move static colliders below a body: the frame's first query pushes again.
    _syncedFrame = -1;
    // Last on purpose: callbacks find poses written back, and with _syncedFrame reset their first
    // query pushes transforms again.
    DeliverContacts();
}

// ------------------------------------------------------------------------------------------------ contacts

void PhysicsWorld::DeliverContacts() {
    // Resolve every party first: the step's entries all happened, whatever an earlier receiver does about
    // them (switching the other party off, destroying it at the end of the frame). The native lists are not
    // touched while callbacks run, since those may create, move or remove colliders.
    struct Delivery {
        Ref<Collider> self;
        Ref<GameObject> bodyObject;  // set when the body sits on another object than the collider
        Ref<Collider> other;         // trigger entries
        Collision collision;         // collision entries
    };
    // Fills in the receiving side of a delivery. False means the collider has no enabled behaviour
    // here, and the caller drops the entry.
    auto receiver = [&](const Party& party, Delivery& d) {
        Collider* self = FindCollider(party.colliderUser);
        if (!self) return false;
        d.self = self;
        // Left unset when body and collider share an object, which would otherwise be told twice
        // about one contact.
        if (Rigidbody* body = FindRigidbody(party.bodyUser);
            body && &body->GetGameObject() != &self->GetGameObject())
            d.bodyObject = &body->GetGameObject();
        return true;
    };

    std::vector<Delivery> collisions;
    for (const CollisionEvent& e : _native.CollisionEnters()) {
        Delivery d;
        Collider* other = FindCollider(e.other.colliderUser);
        if (!other || !receiver(e.self, d)) continue;
        Collision& c = d.collision;
        c.collider = other;
        Rigidbody* otherBody = FindRigidbody(e.other.bodyUser);
        c.rigidbody = otherBody;
        // The object is the collider's own, but the transform is the body's when there is one. The
        // two differ for a collider on a child of its body.
        c.gameObject = &other->GetGameObject();
        c.transform = otherBody ? &otherBody->GetTransform() : &other->GetTransform();
        c.thisCollider = d.self;
        c.contacts = e.contacts;
        c.impulse = e.impulse;
        // Worked out now, before any callback can change velocities or remove a collider.
        c.relativeVelocity = ApproachVelocity(*d.self.Get(), *other, c.contacts);
        collisions.push_back(std::move(d));
    }
    // Triggers are resolved before the first collision callback too, so what that callback does
    // cannot make an entry disappear from the list.
    std::vector<Delivery> triggers;
    for (const TriggerEvent& e : _native.TriggerEnters()) {
        Delivery d;
        d.other = FindCollider(e.other.colliderUser);
        if (!d.other || !receiver(e.self, d)) continue;
        triggers.push_back(std::move(d));
    }

    auto deliver = [](const Delivery& d, auto&& call) {
        // The collider's object hears first, then the body's. Each Ref is resolved just before its
        // use, since a callback may have destroyed the object behind it.
        if (Collider* self = d.self.Get()) DeliverTo(self->GetGameObject(), call);
        if (GameObject* o = d.bodyObject.Get()) DeliverTo(*o, call);
    };
    for (const Delivery& d : collisions)
        deliver(d, [&](IContactListener& l) { l.OnCollisionEnter(d.collision); });
    for (const Delivery& d : triggers)
        deliver(d, [&](IContactListener& l) {
            // The listener takes a reference, so the call is skipped if the other collider has
            // been destroyed since.
            if (Collider* other = d.other.Get()) l.OnTriggerEnter(*other);
        });
}

Vector3 PhysicsWorld::ApproachVelocity(const Collider& self, const Collider& other,
                                       const std::vector<ContactPoint>& contacts) {
    // The solver starts slowing a pair a step or two before it touches: take the velocities from the
    // recent step in which they closed fastest along the contact normal.
    const Vector3 normal = contacts.empty() ? Vector3(0.0f) : contacts.front().normal;
    Vector3 best = other.VelocityBefore(0) - self.VelocityBefore(0);
    for (int ago = 1; ago < VelocityHistory; ++ago) {
        const Vector3 v = other.VelocityBefore(ago) - self.VelocityBefore(ago);
        // The strict comparison keeps the more recent step on a tie. For normal (0, 1, 0) and
        // relative velocities (0, 1, 0) now and (0, 3, 0) one step earlier, the earlier one wins
        // with 3 against 1.
        if (glm::dot(v, normal) > glm::dot(best, normal)) best = v;
    }
    return best;
}

// ------------------------------------------------------------------------------------------------ queries

void PhysicsWorld::PrepareQuery() {
    // Attachments are flushed for every query, but transforms are pushed only for the first one in
    // a frame or after a step. A transform written after that stays unseen until SyncTransforms,
    // the next step or the next frame.
    Flush();
    if (_syncedFrame != _world.Time().frameCount) SyncTransforms();
}

std::optional<RaycastHit> PhysicsWorld::MakeHit(const Hit& hit) const {
    Collider* collider = FindCollider(hit.party.colliderUser);
    // Natives made directly on the simulation have no behaviour to report, so the hit is
    // discarded.
    if (!collider) return std::nullopt;
    RaycastHit out;
    out.point = hit.point;
    out.normal = hit.normal;
    out.distance = hit.distance;
    out.collider = collider;
    Rigidbody* body = FindRigidbody(hit.party.bodyUser);
    out.rigidbody = body;
    out.transform = body ? &body->GetTransform() : &collider->GetTransform();
    return out;
}

namespace {
QueryFilter Filter(LayerMask layers, TriggerHandling triggers) {
    QueryFilter f;
    f.layers = layers;
    f.triggers = triggers;
    return f;
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, LayerMask layers,
                                                TriggerHandling triggers) {
    // Asks for the nearest hit alone first and casts for all hits only when that one has no
    // behaviour. Taking the first match from the full list relies on CastRayAll returning hits
    // nearest first.
    PrepareQuery();
    const QueryFilter filter = Filter(layers, triggers);
    const std::optional<Hit> hit = _native.CastRay(origin, direction, maxDistance, filter);
    if (!hit) return std::nullopt;
    if (auto ours = MakeHit(*hit)) return ours;
    // The nearest thing is not a behaviour's (made on the native world directly): look further.
    for (const Hit& h : _native.CastRayAll(origin, direction, maxDistance, filter))
        if (auto ours = MakeHit(h)) return ours;
    return std::nullopt;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, LayerMask layers,
                                                 TriggerHandling triggers) {
    PrepareQuery();
    std::vector<RaycastHit> out;
    // Keeps the order in which the native cast lists its hits and leaves out those without a
    // behaviour.
    for (const Hit& h : _native.CastRayAll(origin, direction, maxDistance, Filter(layers, triggers)))
        if (auto ours = MakeHit(h)) out.push_back(std::move(*ours));
    return out;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const Vector3& origin, float radius,
                                                   const Vector3& direction, float maxDistance,
                                                   LayerMask layers, TriggerHandling triggers) {
    // Works in the same two stages as Raycast, and relies on the same ordering of the full list.
    PrepareQuery();
    const QueryFilter filter = Filter(layers, triggers);
    const std::optional<Hit> hit = _native.CastSphere(origin, radius, direction, maxDistance, filter);
    if (!hit) return std::nullopt;
    if (auto ours = MakeHit(*hit)) return ours;
    for (const Hit& h : _native.CastSphereAll(origin, radius, direction, maxDistance, filter))
        if (auto ours = MakeHit(h)) return ours;
    return std::nullopt;
}

std::vector<Ref<Collider>> PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, LayerMask layers,
                                                       TriggerHandling triggers) {
    PrepareQuery();
    std::vector<Ref<Collider>> out;
    // Adds one Ref for each reported party that has a behaviour. Refs let the caller keep the
    // result even if a collider is destroyed later.
    for (const Party& p : _native.OverlapSphere(centre, radius, Filter(layers, triggers)))
        if (Collider* c = FindCollider(p.colliderUser)) out.emplace_back(c);
    return out;
}

// ------------------------------------------------------------------------------------------------ free
// functions

std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  LayerMask layers, TriggerHandling triggers) {
    // Uses Find, not Get, so a query does not install physics in a world that has none; it just
    // reports no hit. The free functions below do the same.
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->Raycast(origin, direction, maxDistance, layers, triggers) : std::nullopt;
}

std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                   LayerMask layers, TriggerHandling triggers) {
    PhysicsWorld* w = PhysicsWorld::Find();
    // The empty vector is spelled out because a bare {} cannot be an operand of the conditional
    // operator.
    return w ? w->RaycastAll(origin, direction, maxDistance, layers, triggers) : std::vector<RaycastHit>{};
}

std::optional<RaycastHit> SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                     float maxDistance, LayerMask layers, TriggerHandling triggers) {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->SphereCast(origin, radius, direction, maxDistance, layers, triggers) : std::nullopt;
}

std::vector<Ref<Collider>> OverlapSphere(const Vector3& centre, float radius, LayerMask layers,
                                         TriggerHandling triggers) {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->OverlapSphere(centre, radius, layers, triggers) : std::vector<Ref<Collider>>{};
}

void SyncTransforms() {
    // Without installed physics there is nothing to bring up to date, so the call does nothing.
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncTransforms();
}

}  // namespace Engine::Physics
