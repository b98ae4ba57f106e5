/*
 * Looks up an object by a slash-separated path of names, starting from the scene's roots.
 */
#include "engine/core/Scene.h"

namespace Engine {

Scene::~Scene() = default;

GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& r : _roots) {
        if (r->Name() != head) continue;
        if (slash == std::string_view::npos) return r.get();
        // A miss does not end the search, since another root of the same name may hold the rest.
        if (GameObject* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace Engine
