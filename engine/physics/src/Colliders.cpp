// Colliders: shapes, standalone and trigger objects, flags, layers.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/src/Geometry.h"
#include "engine/physics/src/Impl.h"
#include "engine/physics/src/MeshNative.h"

namespace Engine::Physics {

// Builds the Bullet shape for a collider, or logs the problem under the caller's operation name
// and returns null. The caller owns the result. A mesh wrapper only points at the shared tree, so
// the mesh must outlive it.
std::unique_ptr<btCollisionShape> World::Impl::MakeShape(const Shape& shape, std::string_view op) const {
    if (const char* problem = ShapeProblem(shape)) {
        Log::Error("Physics: {}: {}", op, problem);
        return nullptr;
    }
    std::unique_ptr<btCollisionShape> native;
    switch (shape.type) {
        case ShapeType::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(shape.halfExtents));
            // Bullet's margin lives inside the box; keep it small for thin boxes (walls, planks).
            const float inner = ShapeInnerRadius(shape);
            // An inner radius of 0.05 gives a margin of 0.025, while one of 0.5 is capped at 0.04.
            box->setMargin(std::min(0.04f, 0.5f * inner));
            native = std::move(box);
            break;
        }
        case ShapeType::Sphere:
            native = std::make_unique<btSphereShape>(shape.radius);
            break;
        case ShapeType::Capsule:
            // Bullet wants the length between the round ends, while the shape's height includes
            // them: height 1.8 with radius 0.3 gives 1.2.
            native = std::make_unique<btCapsuleShape>(shape.radius, shape.height - 2.0f * shape.radius);
            break;
        case ShapeType::Mesh:
            // A thin wrapper per collider so each has its own identity over the shared tree.
            native = std::make_unique<btScaledBvhTriangleMeshShape>(shape.mesh->GetNative().shape.get(),
                                                                    btVector3(1, 1, 1));
            break;
    }
    if (native) native->setUserIndex(OwnedTag);
    return native;
}

// An attached collider's local pose is relative to its body. A standalone collider has no parent,
// so its local pose is already its world pose.
btTransform World::Impl::ColliderWorldTransform(const ColliderRecord& c) const {
    return c.body ? ToBt(Compose(BodyPose(*c.body), c.local)) : ToBt(c.local);
}

// Puts the collider into the world as an object of its own. The Bullet object is created once and
// reused, but its owner data, flags, material and pose are read from the record at each insertion,
// so a change to layer or trigger needs a removal and a new insertion.
void World::Impl::InsertOwnObject(ColliderRecord& c) {
    if (c.objectInWorld) return;
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.native.get());
        c.object->setUserIndex(OwnedTag);
        c.object->setUserPointer(&c.owner);
    }
    // The owner data has to be current before Motion reads it to decide between static and
    // kinematic.
    c.owner.body = c.body;
    c.owner.collider = &c;
    c.owner.trigger = c.trigger;
    c.owner.layers = LayerBit(c.layer);
    const bool still = Motion(c.owner) == BodyType::Static;
    // The custom material flag makes Bullet call the global contact-added callback for this
    // object's contacts. The no-response flag lets a trigger report overlaps without pushing
    // anything.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= still ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.object->setFriction(c.material.friction);
    c.object->setRestitution(c.material.restitution);
    const btTransform t = ColliderWorldTransform(c);
    c.object->setWorldTransform(t);
    c.object->setInterpolationWorldTransform(t);
    // All group and mask bits are set, so this object's side does not fail Bullet's own group
    // test. The project's layers travel in the owner data instead.
    world->addCollisionObject(c.object.get(), -1, -1);
    // Still objects never need contact work among themselves; moving ones are always looked at.
    c.object->forceActivationState(still ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    c.objectInWorld = true;
    if (still) WakeAround(*c.object);
}

// Neighbours are woken while the object is still in the world, since a sleeping body resting on it
// would otherwise stay hanging. The object itself is kept for a later insertion.
void World::Impl::RemoveOwnObject(ColliderRecord& c) {
    if (!c.objectInWorld) return;
    WakeAround(*c.object);
    world->removeCollisionObject(c.object.get());
    c.objectInWorld = false;
}

// Applies changed settings. An attached collider goes through a rebuild of its whole body; a
// standalone one is taken out and, if enabled, put back with fresh data, so a disabled one ends up
// outside the world.
void World::Impl::Refresh(ColliderRecord& c) {
    if (c.body) {
        RebuildBody(*c.body);
        return;
    }
    RemoveOwnObject(c);
    if (c.enabled) InsertOwnObject(c);
}

// Drops the remembered pairs that involve this collider. It must run while the record still
// exists, because it reads the id. Erasing returns the next iterator, so the loops advance only
// when nothing was erased.
void World::Impl::ForgetPairsOf(const ColliderRecord& c) {
    for (auto* map : {&touchingCollisions, &touchingTriggers}) {
        for (auto it = map->begin(); it != map->end();) {
            if (it->second.a == c.id || it->second.b == c.id)
                it = map->erase(it);
            else
                ++it;
        }
    }
    for (auto it = approaches.begin(); it != approaches.end();) {
        // The key packs two 32-bit collider indices. 0x0000000700000003 holds 3 in the low half
        // and 7 in the high half, and either one can match.
        const uint64_t key = it->first;
        if (uint32_t(key) == c.id.index || uint32_t(key >> 32) == c.id.index)
            it = approaches.erase(it);
        else
            ++it;
    }
}

// Rebuilds what uses an affected layer, so that it is filtered anew. A body counts if its own mask
// or any of its colliders matches, and is rebuilt once however many do. The second pass skips
// attached colliders because their bodies were handled in the first.
void World::Impl::RefilterLayers(LayerMask affected) {
    bodies.ForEach([&](BodyRecord& b) {
        bool touches = (b.owner.layers & affected) != 0;
        for (const ColliderRecord* c : b.colliders)
            touches = touches || (LayerBit(c->layer) & affected);
        if (touches) RebuildBody(b);
    });
    colliders.ForEach([&](ColliderRecord& c) {
        if (!c.body && (LayerBit(c.layer) & affected)) Refresh(c);
    });
}

// --- World: colliders ---------------------------------------------------------------------------

ColliderId World::CreateCollider(const ColliderDesc& desc, BodyId bodyId) {
    Impl& impl = *_impl;
    if (!LayerTable::IsValid(desc.layer)) {
        Log::Error("Physics: CreateCollider: layer {} is out of range 0..{}", desc.layer, LayerCount - 1);
        return {};
    }
    if (!IsFinite(desc.pose)) {
        Log::Error("Physics: CreateCollider: pose is not finite");
        return {};
    }
    BodyRecord* body = nullptr;
    // A null id asks for a standalone collider, but an id that is set and cannot be found makes
    // the call fail instead of falling back to standalone.
    if (!bodyId.IsNull()) {
        body = impl.GetBody(bodyId, "CreateCollider");
        if (!body) return {};
        if (body->character) {
            Log::Error("Physics: CreateCollider: body {} belongs to a character", bodyId.index);
            return {};
        }
        if (desc.shape.type == ShapeType::Mesh) {
            Log::Error("Physics: CreateCollider: mesh colliders are static and cannot be attached to body {}",
                       bodyId.index);
            return {};
        }
    }
    // The shape is built before a record is added, so a call that fails leaves nothing behind.
    std::unique_ptr<btCollisionShape> native = impl.MakeShape(desc.shape, "CreateCollider");
    if (!native) return {};

    auto [handle, record] = impl.colliders.Add();
    ColliderRecord* c = &record;
    c->world = &impl;
    c->id = handle;
    c->shape = desc.shape;
    c->local = desc.pose;
    c->layer = desc.layer;
    c->trigger = desc.trigger;
    c->enabled = desc.enabled;
    c->material = desc.material;
    c->userValue = desc.userValue;
    c->body = body;
    c->native = std::move(native);
    // The shape, the owner data and the body's list hold the record's address, so the record must
    // not move while the collider lives.
    c->native->setUserPointer(c);
    if (body) {
        // The collider joins the list before the rebuild so that the rebuild can take it into
        // account.
        body->colliders.push_back(c);
        impl.RebuildBody(*body);
    } else if (c->enabled) {
        impl.InsertOwnObject(*c);
    }
    return c->id;
}

void World::DestroyCollider(ColliderId id) {
    Impl& impl = *_impl;
    ColliderRecord* c = impl.GetCollider(id, "DestroyCollider");
    if (!c) return;
    if (c->body && c->body->character) {
        Log::Error("Physics: DestroyCollider: collider {} belongs to a character", id.index);
        return;
    }
    // The order matters: the collider leaves the world, then its body, which is rebuilt without
    // it, and only then are its pairs and its record dropped. Removing the record first would
    // leave the body pointing at a dead collider.
    impl.RemoveOwnObject(*c);
    if (BodyRecord* body = c->body) {
        std::erase(body->colliders, c);
        impl.RebuildBody(*body);
    }
    impl.ForgetPairsOf(*c);
    impl.colliders.Remove(id);
}

bool World::IsAlive(ColliderId id) const {
    return _impl->colliders.Find(id) != nullptr;
}

// Returns a null id both for an unknown collider and for a standalone one.
BodyId World::BodyOf(ColliderId id) const {
    const ColliderRecord* c = _impl->GetCollider(id, "BodyOf");
    return c && c->body ? c->body->id : BodyId{};
}

// The pointer leads into the collider's record, so it must not be used after the collider is
// destroyed.
const Shape* World::GetShape(ColliderId id) const {
    const ColliderRecord* c = _impl->GetCollider(id, "GetShape");
    return c ? &c->shape : nullptr;
}

Pose World::LocalPose(ColliderId id) const {
    const ColliderRecord* c = _impl->GetCollider(id, "LocalPose");
    return c ? c->local : Pose{};
}

void World::SetLocalPose(ColliderId id, const Pose& pose) {
    Impl& impl = *_impl;
    ColliderRecord* c = impl.GetCollider(id, "SetLocalPose");
    if (!c) return;
    if (c->body && c->body->character) {
        Log::Error("Physics: SetLocalPose: collider {} is a character's capsule and stays centred", id.index);
        return;
    }
    if (!IsFinite(pose)) {
        Log::Error("Physics: SetLocalPose: pose for collider {} is not finite", id.index);
        return;
    }
    // For a standalone collider outside the world this is all that happens; the pose is applied
    // when it is next inserted.
    c->local = pose;
    if (c->body) {
        if (c->enabled && !c->trigger)
            impl.RebuildBody(*c->body);  // the body's shape and mass change
        else
            impl.SyncAttachedObjects(*c->body);
    } else if (c->objectInWorld) {
        // Waking happens twice, around the old place for whatever rested there and around the new
        // place for whatever is now touched. The bounding box is updated in between so that the
        // world finds the object where it now stands.
        impl.WakeAround(*c->object);
        const btTransform t = ToBt(pose);
        c->object->setWorldTransform(t);
        c->object->setInterpolationWorldTransform(t);
        impl.world->updateSingleAabb(c->object.get());
        impl.WakeAround(*c->object);
    }
}

Pose World::WorldPose(ColliderId id) const {
    const ColliderRecord* c = _impl->GetCollider(id, "WorldPose");
    return c ? ToPose(_impl->ColliderWorldTransform(*c)) : Pose{};
}

bool World::IsEnabled(ColliderId id) const {
    const ColliderRecord* c = _impl->GetCollider(id, "IsEnabled");
    return c && c->enabled;
}

void World::SetEnabled(ColliderId id, bool enabled) {
    ColliderRecord* c = _impl->GetCollider(id, "SetEnabled");
    if (!c || c->enabled == enabled) return;
    if (c->body && c->body->character) {
        Log::Error("Physics: SetEnabled: collider {} belongs to a character; use SetCharacterEnabled",
                   id.index);
        return;
    }
    // The flag has to change before Refresh, which reads it to decide whether a standalone
    // collider goes back into the world.
    c->enabled = enabled;
    _impl->Refresh(*c);
}

bool World::IsTrigger(ColliderId id) const {
    const ColliderRecord* c = _impl->GetCollider(id, "IsTrigger");
    return c && c->trigger;
}

void World::SetTrigger(ColliderId id, bool trigger) {
    ColliderRecord* c = _impl->GetCollider(id, "SetTrigger");
    if (!c || c->trigger == trigger) return;
    if (c->body && c->body->character) {
        Log::Error("Physics: SetTrigger: collider {} belongs to a character", id.index);
        return;
    }
    c->trigger = trigger;
    _impl->Refresh(*c);
}

// An unknown id returns 0, which is also a valid layer, so the result alone does not show failure.
int World::Layer(ColliderId id) const {
    const ColliderRecord* c = _impl->GetCollider(id, "Layer");
    return c ? c->layer : 0;
}

// Unlike the enabled and trigger setters, this one accepts a character's collider.
void World::SetLayer(ColliderId id, int layer) {
    ColliderRecord* c = _impl->GetCollider(id, "SetLayer");
    if (!c || c->layer == layer) return;
    if (!LayerTable::IsValid(layer)) {
        Log::Error("Physics: SetLayer: layer {} is out of range 0..{}", layer, LayerCount - 1);
        return;
    }
    c->layer = layer;
    _impl->Refresh(*c);
}

Material World::GetMaterial(ColliderId id) const {
    const ColliderRecord* c = _impl->GetCollider(id, "GetMaterial");
    return c ? c->material : Material{};
}

void World::SetMaterial(ColliderId id, const Material& material) {
    ColliderRecord* c = _impl->GetCollider(id, "SetMaterial");
    if (!c) return;
    c->material = material;
    // Friction and restitution can be set directly, without a rebuild. The collider has an object
    // of its own only if it was once inserted by itself.
    if (c->object) {
        c->object->setFriction(material.friction);
        c->object->setRestitution(material.restitution);
    }
    // A rigid body has a single friction and restitution, and this setter changes them only for
    // the first of its children. For another child the material is just stored in its record.
    if (c->body && !c->body->children.empty() && c->body->children.front() == c) {
        c->body->rb->setFriction(material.friction);
        c->body->rb->setRestitution(material.restitution);
    }
}

// Returns 0 for an unknown id, which cannot be told from a stored value of 0.
uint64_t World::ColliderUserValue(ColliderId id) const {
    const ColliderRecord* c = _impl->GetCollider(id, "ColliderUserValue");
    return c ? c->userValue : 0;
}

void World::SetColliderUserValue(ColliderId id, uint64_t value) {
    if (ColliderRecord* c = _impl->GetCollider(id, "SetColliderUserValue")) c->userValue = value;
}

}  // namespace Engine::Physics
