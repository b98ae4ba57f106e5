#pragma once
// Triangle soup authored as a data asset, for static mesh colliders:
//   {"type": "Engine::Physics::TriangleListAsset",
//    "vertices": [[0, 0, 0], [10, 0, 0], [0, 0, 10]], "indices": [0, 2, 1]}
#include "engine/core/DataAsset.h"
#include "engine/physics/TriangleMesh.h"

#include <memory>
#include <vector>

namespace Engine::Physics {

class TriangleListAsset final : public DataAsset {
    ENGINE_DATA_ASSET(TriangleListAsset, DataAsset)
public:
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    /// Built on first use and shared by every collider using the asset; null (logged once) when the data
    /// does not make a mesh.
    std::shared_ptr<const TriangleMesh> Mesh() const;

private:
    mutable std::shared_ptr<const TriangleMesh> _mesh;
    mutable bool _built = false;
};

}  // namespace Engine::Physics
