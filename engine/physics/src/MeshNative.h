#pragma once
// The Bullet side of a TriangleMesh.
#include <memory>

#include "engine/physics/TriangleMesh.h"
#include "engine/physics/src/Bullet.h"

namespace Engine::Physics {

struct TriangleMesh::Native {
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

}  // namespace Engine::Physics
