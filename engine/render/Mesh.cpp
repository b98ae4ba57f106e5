/*
 * Computes axis-aligned boxes around vertices, carries such boxes through a transform, and checks
 * that a mesh's index and skin arrays agree with its vertices. TransformBounds works from the
 * box's centre and extents alone, so moving a mesh does not mean revisiting its vertices.
 */
#include "engine/render/Mesh.h"

#include <cmath>

namespace Engine::Render {

Bounds TransformBounds(const Bounds& local, const Matrix4& transform) {
    const Vector3 center = Vector3(transform * Vector4(local.Center(), 1.0f));
    const Vector3 e = local.Extents();
    // Each world extent is the sum of the absolute contributions of the local extents.
    Vector3 extents{0};
    // Absolute values stop opposite signs from cancelling: extents (1, 1, 0) turned 45 degrees
    // about z give x = 0.707 + 0.707 = 1.414.
    for (int axis = 0; axis < 3; ++axis) {
        const Vector3 column = Vector3(transform[axis]);
        extents += Vector3(std::fabs(column.x), std::fabs(column.y), std::fabs(column.z)) * e[axis];
    }
    return {center - extents, center + extents};
}

Bounds MeshData::ComputeBounds() const {
    if (vertices.empty()) return {};
    // Seeded from a vertex, as a zero box would pull the origin into the result.
    Bounds b{vertices[0].position, vertices[0].position};
    for (const Vertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

bool MeshData::Validate(const char** why) const {
    const char* reason = nullptr;
    if (vertices.empty()) {
        reason = "no vertices";
    } else if (indices.empty()) {
        reason = "no indices";
    } else if (indices.size() % 3 != 0) {
        reason = "index count is not a multiple of 3";
    } else if (!skin.empty() && skin.size() != vertices.size()) {
        reason = "the skin does not have one entry per vertex";
    } else {
        for (uint32_t i : indices) {
            if (i >= vertices.size()) {
                reason = "an index points past the last vertex";
                break;
            }
        }
    }
    // Written on success too, as null, so the caller's pointer does not keep an earlier reason.
    if (why) *why = reason;
    return reason == nullptr;
}

}  // namespace Engine::Render
