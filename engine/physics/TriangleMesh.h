#pragma once
// Triangle soup for static mesh colliders. Built once (with its bounding-volume tree) and shared by
// every collider that uses it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine::Physics {

class TriangleMesh {
public:
    /// Validates and builds a mesh: three indices per triangle, each below the vertex count, finite
    /// vertices. Bad input is logged with `name` and gives nullptr.
    static std::shared_ptr<const TriangleMesh> Create(std::vector<Vector3> vertices,
                                                      std::vector<uint32_t> indices,
                                                      std::string_view name = "mesh");
    ~TriangleMesh();
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;

    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    size_t TriangleCount() const { return _indices.size() / 3; }
    const std::string& Name() const { return _name; }

    struct Native;
    /// The collision structure behind the mesh (for the physics world only).
    Native& GetNative() const { return *_native; }

private:
    TriangleMesh() = default;
    std::vector<Vector3> _vertices;
    std::vector<uint32_t> _indices;
    std::string _name;
    std::unique_ptr<Native> _native;
};

}  // namespace Engine::Physics
