/*
 * Builds and rearranges the object tree and keeps each object's cached active state in step with
 * it. A parent owns its children and a scene owns its roots, so moving an object means moving its
 * unique_ptr between those lists. Creation, SetActive and SetParent all end in
 * UpdateActiveInHierarchy, which runs OnCreate where still due and tells the world which
 * behaviours go live or stop. Behaviours added to an inactive object wait there for their
 * OnCreate.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace Engine {

GameObject::GameObject(std::string name) : _name(std::move(name)), _transform(*this, Life()) {}

GameObject::~GameObject() {
    MarkDead();
    // Children go before this object's own behaviours; plain member destruction would take
    // _behaviours first, as it is declared last.
    _children.clear();
    _behaviours.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    World* world = World::Current();
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = owned.get();
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(std::move(owned));
        raw->UpdateActiveInHierarchy(parent->_activeInHierarchy);
    } else {
        Scene* scene = world->SceneForNewObject();
        raw->_scene = scene;
        scene->_roots.push_back(std::move(owned));
        raw->UpdateActiveInHierarchy(true);
    }
    return raw;
}

bool GameObject::SetLayer(std::string_view layerName) {
    const int index = Layers::Index(layerName);
    if (index < 0) {
        Log::Error("Unknown layer \"{}\" for object \"{}\"", layerName, _name);
        return false;
    }
    _layer = index;
    return true;
}

// Only roots store _scene, so this climbs to the root; the result is null for a tree not yet
// placed in a scene.
Scene* GameObject::GetScene() const {
    const GameObject* root = this;
    while (root->_parent)
        root = root->_parent;
    return root->_scene;
}

std::string GameObject::Path() const {
    return _parent ? _parent->Path() + "/" + _name : _name;
}

// Siblings may share a name: for "A/B", if the first "A" has no "B" below it, the search goes on
// to the next "A".
GameObject* GameObject::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& c : _children) {
        if (c->_name != head) continue;
        if (slash == std::string_view::npos) return c.get();
        if (GameObject* found = c->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // A root without a scene counts as having an inactive parent, so a tree still being assembled
    // runs no callbacks.
    const bool parentActive = _parent ? _parent->_activeInHierarchy : (_scene != nullptr);
    UpdateActiveInHierarchy(parentActive);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool shouldBe = parentActive && _activeSelf && !_destroyRequested;
    if (shouldBe == _activeInHierarchy) return;
    World* world = World::Current();

    // Flip the flags of the whole subtree first, so callbacks see the final state; then run the callbacks
    // in hierarchy order, skipping anything a callback has changed meanwhile.
    std::vector<GameObject*> changed;
    auto flip = [&](auto& self, GameObject* o, bool parentState) -> void {
        const bool next = parentState && o->_activeSelf && !o->_destroyRequested;
        // An unchanged object ends the descent: a child switched off by its own flag stays off,
        // and so does everything below it.
        if (next == o->_activeInHierarchy) return;
        o->_activeInHierarchy = next;
        changed.push_back(o);
        for (auto& c : o->_children)
            self(self, c.get(), next);
    };
    flip(flip, this, parentActive);

    // Weak references, because a callback may destroy behaviours that are still waiting in this
    // list.
    std::vector<Ref<Behaviour>> pending;
    for (GameObject* o : changed)
        for (auto& b : o->_behaviours)
            pending.emplace_back(b.get());

    for (Ref<Behaviour>& ref : pending) {
        Behaviour* b = ref.Get();
        if (!b || !world) continue;
        GameObject& owner = *b->_owner;
        if (shouldBe) {
            if (!owner._activeInHierarchy) continue;
            if (!b->_created) {
                // Set before the call, so a nested activation from inside OnCreate cannot run it a
                // second time.
                b->_created = true;
                b->OnCreate();
            }
            if (b->_enabled && !b->_live && owner._activeInHierarchy && !b->_destroyRequested)
                world->OnBehaviourLive(*b);
        } else {
            if (owner._activeInHierarchy) continue;
            if (b->_live) world->OnBehaviourUnlive(*b);
            // Outside the _live test, so routines of a disabled behaviour stop too when its object
            // goes inactive.
            b->StopAllRoutines();
        }
    }
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
    if (parent == _parent) return;
    // Starts at the new parent itself, so parenting an object to itself is refused as well.
    for (GameObject* p = parent; p; p = p->_parent)
        if (p == this) {
            Log::Error("Cannot parent \"{}\" under its own descendant", _name);
            return;
        }
    const Vector3 worldPos = _transform.Position();
    const Quaternion worldRot = _transform.Rotation();
    const Vector3 worldScale = _transform.LossyScale();

    // Take ownership out of the old place.
    std::unique_ptr<GameObject> self;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                list.erase(it);
                return;
            }
    };
    // Read while _parent still leads to the old root; an object detached to the top level then
    // stays in its scene.
    Scene* scene = GetScene();
    if (_parent)
        take(_parent->_children);
    else if (_scene)
        take(_scene->_roots);
    if (!self) return;

    _parent = parent;
    if (parent) {
        _scene = nullptr;
        parent->_children.push_back(std::move(self));
    } else {
        _scene = scene ? scene : World::Current()->SceneForNewObject();
        _scene->_roots.push_back(std::move(self));
    }
    if (keepWorldPose) {
        _transform.SetPosition(worldPos);
        _transform.SetRotation(worldRot);
        // World scale is divided by the parent's per axis: 6 under a parent of 2 gives local 3. A
        // zero parent axis keeps the world value, avoiding a division by zero.
        const Vector3 parentScale = parent ? parent->GetTransform().LossyScale() : Vector3(1);
        _transform.SetLocalScale({parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                                  parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                                  parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z});
    }
    // Moving between two active parents changes nothing here, so no callbacks run.
    UpdateActiveInHierarchy(parent ? parent->_activeInHierarchy : _scene != nullptr);
}

void GameObject::AdoptInertChild(std::unique_ptr<GameObject> child) {
    child->_parent = this;
    _children.push_back(std::move(child));
}

Behaviour* GameObject::AddBehaviour(const TypeInfo& type) {
    // Returns null for a type that is not a behaviour or has no create function.
    if (type.kind != TypeKind::Behaviour || !type.create) return nullptr;
    std::unique_ptr<Behaviour> owned(static_cast<Behaviour*>(type.create()));
    Behaviour* raw = owned.get();
    AttachBehaviour(std::move(owned));
    return raw;
}

void GameObject::AttachBehaviour(std::unique_ptr<Behaviour> behaviour) {
    Behaviour* b = behaviour.get();
    b->_owner = this;
    _behaviours.push_back(std::move(behaviour));
    if (!_activeInHierarchy) return;
    World* world = World::Current();
    // OnCreate may destroy the behaviour, so the reference is tested before b is used again.
    Ref<Behaviour> ref(b);
    b->_created = true;
    b->OnCreate();
    if (ref && b->_enabled && !b->_live && _activeInHierarchy && world) world->OnBehaviourLive(*b);
}

}  // namespace Engine
