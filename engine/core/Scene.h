#pragma once
// A loaded scene: a named set of root objects.
#include "engine/core/GameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Scene {
public:
    Scene(std::string name, int handle) : _name(std::move(name)), _handle(handle) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    /// Unique per loaded instance (a reloaded scene of the same name gets a new handle).
    int Handle() const { return _handle; }
    bool IsLoaded() const { return _loaded && !_unloading; }
    bool IsUnloading() const { return _unloading; }

    size_t RootCount() const { return _roots.size(); }
    GameObject* Root(size_t index) const { return _roots[index].get(); }
    /// Finds an object by a path of names from a root, e.g. "UI/MenuPanel".
    GameObject* Find(std::string_view path) const;

private:
    friend class World;
    friend class GameObject;

    std::string _name;
    int _handle;
    bool _loaded = false;
    bool _unloading = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace Engine
