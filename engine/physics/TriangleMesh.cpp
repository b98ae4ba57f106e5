/*
 * Turns raw vertex and index arrays into an immutable mesh that Bullet can collide against. Create
 * checks the input first, moves the arrays into the mesh, then describes them to Bullet in place
 * and builds the shape over them. The mesh therefore has to outlive any use of its native shape.
 */
#include "engine/physics/TriangleMesh.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/src/MeshNative.h"

namespace Engine::Physics {

// Defined here because unique_ptr needs the complete Native type to delete it, and the header only
// declares it.
TriangleMesh::~TriangleMesh() = default;

std::shared_ptr<const TriangleMesh> TriangleMesh::Create(std::vector<Vector3> vertices,
                                                         std::vector<uint32_t> indices,
                                                         std::string_view name) {
    if (vertices.empty() || indices.empty()) {
        Log::Error("Physics: triangle mesh '{}' has no triangles", name);
        return nullptr;
    }
    if (indices.size() % 3 != 0) {
        Log::Error("Physics: triangle mesh '{}' has {} indices, not a multiple of 3", name, indices.size());
        return nullptr;
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= vertices.size()) {
            Log::Error("Physics: triangle mesh '{}': index {} at position {} is past the {} vertices", name,
                       indices[i], i, vertices.size());
            return nullptr;
        }
    }
    // Every vertex is checked, even one that no triangle uses.
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector3& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            Log::Error("Physics: triangle mesh '{}': vertex {} is not finite", name, i);
            return nullptr;
        }
    }

    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<TriangleMesh> mesh(new TriangleMesh());
    mesh->_vertices = std::move(vertices);
    mesh->_indices = std::move(indices);
    mesh->_name = std::string(name);
    mesh->_native = std::make_unique<Native>();

    btIndexedMesh part;
    part.m_numTriangles = int(mesh->_indices.size() / 3);
    // Bullet keeps this pointer and the vertex one rather than copying, so both vectors must
    // already be in their final place and never be resized afterwards.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->_indices.data());
    // The stride is per triangle, not per index: 3 * 4 = 12 bytes.
    part.m_triangleIndexStride = 3 * int(sizeof(uint32_t));
    part.m_numVertices = int(mesh->_vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->_vertices.data());
    part.m_vertexStride = int(sizeof(Vector3));
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mesh->_native->arrays = std::make_unique<btTriangleIndexVertexArray>();
    mesh->_native->arrays->addIndexedMesh(part, PHY_INTEGER);
    // The flags ask for quantized bounds and for the tree to be built now. The shape refers to the
    // arrays object, so Native holds both.
    mesh->_native->shape = std::make_unique<btBvhTriangleMeshShape>(mesh->_native->arrays.get(), true, true);
    return mesh;
}

}  // namespace Engine::Physics
