/*
 * Ties a collider behaviour to a native collider, either on a Rigidbody at or above its object or
 * standing alone in the world. Enabling registers and queues it; Attach later picks the body and
 * calls CreateNative, which records the scale, layer and placement it used. PushPose compares
 * those records with the transform and updates, rebuilds or requeues the native collider. _body
 * and the body's _attached list mirror each other, so both change together in CreateNative and
 * DestroyNative.
 */
#include "engine/physics/behaviours/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/physics/behaviours/PoseMath.h"
#include "engine/physics/behaviours/Rigidbody.h"

#include <algorithm>

ENGINE_REGISTER(Engine::Physics::Collider) {
    using C = Engine::Physics::Collider;
    t.Field("isTrigger", &C::_isTrigger)
        .Field("friction", &C::_friction)
        .Field("bounciness", &C::_bounciness);
}

namespace Engine::Physics {

namespace {

int UsableLayer(int layer) {
    return LayerTable::IsValid(layer) ? layer : 0;
}

}  // namespace

// The derived part is already gone here, so this call runs Collider's own DestroyNative; a
// subclass with a different native object must release it in its own destructor. After a normal
// OnDisable _system is null and nothing is left to do.
Collider::~Collider() {
    if (_system) {
        DestroyNative();
        _system->RemoveCollider(*this);
        _system = nullptr;
    }
}

void Collider::OnEnable() {
    PhysicsWorld* system = PhysicsWorld::Get();
    if (!system) return;
    // Without a system, ShapeChanged and CreateNative do nothing, so it is set before the collider
    // is queued.
    _system = system;
    system->AddCollider(*this);
    system->Queue(*this);
}

void Collider::OnDisable() {
    if (!_system) return;
    DestroyNative();
    _system->RemoveCollider(*this);
    _system = nullptr;
}

Rigidbody* Collider::TargetBody() const {
    // The search starts at the collider's own object, so a body there wins over one on a parent.
    // The first enabled body in the same system ends it, even if that body has no native side.
    for (const GameObject* o = &GetGameObject(); o; o = o->Parent())
        for (Rigidbody* b : o->GetBehaviours<Rigidbody>())
            if (b->_system == _system && b->IsActiveAndEnabled())
                return b->_native.IsNull() ? nullptr : b;  // a body the world refused: stand alone
    return nullptr;
}

void Collider::Attach() {
    Rigidbody* target = TargetBody();
    if (!CanJoinBody()) {
        if (target && !HasNative()) ReportUnusable("cannot join a body and stays static");
        target = nullptr;
    }
    // Already on the right body, so queueing a collider twice costs no rebuild.
    if (HasNative() && target == _body) return;
    DestroyNative();
    CreateNative(target);
}

bool Collider::PlacementIn(const Rigidbody* body, Pose& out) const {
    const Pose offset = ShapeOffset();
    const Transform& own = GetTransform();
    if (!body) {
        out = {own.TransformPoint(offset.position), glm::normalize(own.Rotation() * offset.rotation)};
        return true;
    }
    // Walk the local poses up to the body's object: the offset stays exact however far the body is
    // from the origin.
    const GameObject* bodyObject = &body->GetGameObject();
    Vector3 position = offset.position;
    Quaternion rotation = offset.rotation;
    for (const GameObject* o = &GetGameObject(); o != bodyObject; o = o->Parent()) {
        if (!o) return false;  // no longer below the body
        const Transform& t = o->GetTransform();
        // Each level applies scale, then rotation, then translation, and the body's own object is
        // left out because the loop stops there.
        position = t.LocalRotation() * (t.LocalScale() * position) + t.LocalPosition();
        rotation = t.LocalRotation() * rotation;
    }
    // The walk never applied the body object's scale, so its world scale goes in here. A child at
    // local (0, 2, 0) under a body scaled (1, 2, 1) lands at (0, 4, 0).
    out = {position * bodyObject->GetTransform().LossyScale(), glm::normalize(rotation)};
    return true;
}

void Collider::CreateNative(Rigidbody* body) {
    if (!_system) return;
    _scale = glm::abs(GetTransform().LossyScale());
    Shape shape;
    if (!BuildShape(_scale, shape)) {
        ReportUnusable("its sizes or data make no shape");
        return;
    }
    ColliderDesc desc;
    desc.shape = std::move(shape);
    if (!PlacementIn(body, desc.pose)) {
        // No longer below that body, so the collider is made static at its world pose instead.
        body = nullptr;
        PlacementIn(nullptr, desc.pose);
    }
    desc.layer = UsableLayer(GetGameObject().Layer());
    desc.trigger = _isTrigger;
    desc.material = {_friction, _bounciness};
    desc.userValue = _key;
    _native = _system->Native().CreateCollider(desc, body ? body->_native : BodyId{});
    if (_native.IsNull()) {
        ReportUnusable("was refused by the physics world");
        return;
    }
    // A success forgets the last complaint, so the same cause is logged again if it returns.
    _reported = nullptr;
    _placed = desc.pose;
    _layer = desc.layer;
    if (body) {
        _body = body;
        body->_attached.push_back(this);
    }
}

void Collider::DestroyNative() {
    if (_native.IsNull()) return;
    if (_body) {
        std::erase(_body->_attached, this);
        _body = nullptr;
    }
    if (_system) _system->Native().DestroyCollider(_native);
    _native = {};
}

void Collider::PushPose() {
    if (_native.IsNull()) return;
    Physics::World& world = _system->Native();
    const int layer = UsableLayer(GetGameObject().Layer());
    if (layer != _layer) {
        world.SetLayer(_native, layer);
        _layer = layer;
    }
    const Vector3 scale = glm::abs(GetTransform().LossyScale());
    if (!Detail::SameVector(scale, _scale)) {
        // DestroyNative clears _body, so it is copied first to rebuild on the same body.
        Rigidbody* body = _body;
        DestroyNative();
        CreateNative(body);
        return;
    }
    if (_body && &_body->GetGameObject() == &GetGameObject()) return;  // moves with the body
    Pose placed;
    if (!PlacementIn(_body, placed)) {
        // Re-parented away from its body: find where it belongs now.
        DestroyNative();
        // With the native collider gone, the next Attach searches for a body from scratch.
        _system->Queue(*this);
        return;
    }
    if (!Detail::SamePose(placed, _placed)) {
        world.SetLocalPose(_native, placed);
        _placed = placed;
    }
}

Vector3 Collider::VelocityBefore(int stepsAgo) const {
    // Static colliders and steps beyond the recorded history count as standing still.
    if (!_body || stepsAgo < 0 || stepsAgo >= int(_body->_velocityBefore.size())) return Vector3(0.0f);
    return _body->_velocityBefore[size_t(stepsAgo)];
}

void Collider::ShapeChanged() {
    if (!_system) return;
    if (HasNative()) {
        Rigidbody* body = _body;
        DestroyNative();
        CreateNative(body);
    } else {
        // An earlier build failed or is still pending, so Attach gets another try with the new
        // sizes.
        _system->Queue(*this);
    }
}

void Collider::ReportUnusable(const char* why) {
    // Compares the pointer, not the text, and keeps it, so callers must pass string literals.
    if (_reported == why) return;
    _reported = why;
    Log::Error("{} on \"{}\" {}", GetType().name, GetGameObject().Path(), why);
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    // A character never fills _native, so for it only the flag changes, and it is read at the next
    // CreateNative.
    if (!_native.IsNull()) _system->Native().SetTrigger(_native, trigger);
}

void Collider::SetFriction(float friction) {
    _friction = std::max(0.0f, friction);
    if (!_native.IsNull()) _system->Native().SetMaterial(_native, {_friction, _bounciness});
}

void Collider::SetBounciness(float bounciness) {
    _bounciness = std::clamp(bounciness, 0.0f, 1.0f);
    if (!_native.IsNull()) _system->Native().SetMaterial(_native, {_friction, _bounciness});
}

Rigidbody* Collider::AttachedRigidbody() {
    // Pending attachments have to be settled before _body can be trusted to be current.
    if (_system) _system->Flush();
    return _body;
}

}  // namespace Engine::Physics
