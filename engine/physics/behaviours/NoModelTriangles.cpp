// Builds without the render module have no model import; mesh colliders then take triangle-list assets.
#include "engine/core/Log.h"
#include "engine/physics/behaviours/MeshCollider.h"

namespace Engine::Physics {

std::shared_ptr<const TriangleMesh> LoadModelTriangles(const std::string& path, const std::string&) {
    Log::Error("Mesh collider model \"{}\": this build has no model import (the render module is not built)",
               path);
    return nullptr;
}

}  // namespace Engine::Physics
