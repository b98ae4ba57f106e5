#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a transform, children in order, and behaviours.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Scene;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    /// Creates an object. Without a parent it joins the active scene. Created active; callbacks run now.
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    /// Sets the layer by its name in the layer table; false (and unchanged) for an unknown name.
    bool SetLayer(std::string_view layerName);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    /// Activation and deactivation run the callbacks of the whole subtree before returning.
    void SetActive(bool active);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    GameObject* Parent() const { return _parent; }
    size_t ChildCount() const { return _children.size(); }
    GameObject* Child(size_t index) const { return _children[index].get(); }
    /// Finds a descendant by a path of names separated by '/'.
    GameObject* Find(std::string_view path) const;
    /// Moves under a new parent (null: to the root of its scene), keeping the world pose if asked.
    void SetParent(GameObject* parent, bool keepWorldPose = true);
    Scene* GetScene() const;
    /// Path of names from the scene root, e.g. "UI/MenuPanel/PlayButton".
    std::string Path() const;

    // Behaviours.
    template <class T>
    T* AddBehaviour() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        AttachBehaviour(std::move(owned));
        return raw;
    }
    Behaviour* AddBehaviour(const TypeInfo& type);
    size_t BehaviourCount() const { return _behaviours.size(); }
    Behaviour* BehaviourAt(size_t index) const { return _behaviours[index].get(); }

    /// First behaviour on this object that is a T (class, base class or interface).
    template <class T>
    T* GetBehaviour() const {
        for (const auto& b : _behaviours)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (const auto& b : _behaviours)
            if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        return out;
    }
    /// First T on this object or below, depth-first in hierarchy order. Only active objects unless asked.
    template <class T>
    T* GetBehaviourInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetBehaviour<T>()) return t;
        for (const auto& c : _children)
            if (T* t = c->GetBehaviourInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehavioursInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// First T on this object or its nearest ancestor that has one.
    template <class T>
    T* GetBehaviourInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (T* t = o->GetBehaviour<T>()) return t;
        return nullptr;
    }

    bool IsDestroyRequested() const { return _destroyRequested; }

    /// For loaders assembling an inert tree (not in a scene yet): appends a child without callbacks.
    void AdoptInertChild(std::unique_ptr<GameObject> child);

private:
    friend class World;
    friend class Scene;
    friend class Behaviour;

    void AttachBehaviour(std::unique_ptr<Behaviour> behaviour);
    void UpdateActiveInHierarchy(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& b : _behaviours)
            if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        for (const auto& c : _children)
            c->CollectInChildren<T>(out, includeInactive);
    }

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;  // true once placed in a scene under active parents
    bool _destroyRequested = false;
    Transform _transform;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;  // set on roots; children ask their root
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Behaviour>> _behaviours;
};

template <class T>
T* Behaviour::GetBehaviour() const {
    return _owner->GetBehaviour<T>();
}

}  // namespace Engine
