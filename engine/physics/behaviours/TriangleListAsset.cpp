#include "engine/physics/behaviours/TriangleListAsset.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::Physics::TriangleListAsset) {
    using A = Engine::Physics::TriangleListAsset;
    t.Field("vertices", &A::vertices).Field("indices", &A::indices);
}

namespace Engine::Physics {

std::shared_ptr<const TriangleMesh> TriangleListAsset::Mesh() const {
    if (!_built) {
        _built = true;
        // Create logs what is wrong with the data, naming the asset.
        _mesh = TriangleMesh::Create(vertices, indices, AssetPath());
    }
    return _mesh;
}

}  // namespace Engine::Physics
