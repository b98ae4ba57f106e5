/*
 * Gathers triangles and area volumes into flat lists, with one area per triangle. Boxes are turned
 * into triangles and pass through AddTriangles to AddMesh, the one place that appends vertices and
 * indices, while area boxes go to a list of their own. Calls add to what is there, so they can be
 * mixed freely.
 */
#include "engine/navigation/NavGeometry.h"

#include <array>

namespace Engine::Navigation {

void NavGeometry::AddTriangles(std::span<const Vector3> triangleVertices,
                               std::span<const std::uint32_t> triangleIndices, AreaId area) {
    AddMesh(triangleVertices, triangleIndices, Matrix4(1.0f), area);
}

void NavGeometry::AddMesh(std::span<const Vector3> meshVertices, std::span<const std::uint32_t> meshIndices,
                          const Matrix4& transform, AreaId area) {
    // Taken before the vertices are appended: with 8 already stored, index 2 of the new mesh
    // becomes 10.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const Vector3& v : meshVertices)
        vertices.push_back(Vector3(transform * Vector4(v, 1.0f)));
    // A mirroring transform turns clockwise into counter-clockwise; swap two corners to undo it.
    const bool mirrored = glm::determinant(Matrix4(transform)) < 0.0f;
    // Leftover indices that do not fill a triangle are ignored, so 7 indices give 2 triangles.
    const size_t triangles = meshIndices.size() / 3;
    for (size_t t = 0; t < triangles; ++t) {
        const std::uint32_t a = meshIndices[t * 3], b = meshIndices[t * 3 + 1], c = meshIndices[t * 3 + 2];
        indices.push_back(base + a);
        // A scale of (-1, 1, 1) has determinant -1, so triangle 0, 1, 2 is stored as 0, 2, 1.
        indices.push_back(base + (mirrored ? c : b));
        indices.push_back(base + (mirrored ? b : c));
        areas.push_back(area);
    }
}

void NavGeometry::AddBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                         AreaId area) {
    // Corner i has x = +/-, y = +/-, z = +/- from bits 0, 1, 2.
    std::array<Vector3, 8> corners;
    // Corner 5 has bits 0 and 2 set, giving (+, -, +). The face table depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vector3 local((i & 1) ? halfExtents.x : -halfExtents.x,
                            (i & 2) ? halfExtents.y : -halfExtents.y,
                            (i & 4) ? halfExtents.z : -halfExtents.z);
        corners[static_cast<size_t>(i)] = center + rotation * local;
    }
    // Each face as a quad a, b, c, d running clockwise seen from outside.
    static constexpr std::uint32_t faces[6][4] = {
        {2, 6, 7, 3},  // +y: (-,+,-) (-,+,+) (+,+,+) (+,+,-)
        {0, 1, 5, 4},  // -y
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    };
    std::vector<std::uint32_t> quadIndices;
    for (const auto& f : faces) {
        // Splits each quad along its a-c diagonal, keeping the winding: 2, 6, 7, 3 becomes 2, 6, 7
        // and 2, 7, 3. Six faces make 12 triangles.
        quadIndices.insert(quadIndices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    }
    AddTriangles(corners, quadIndices, area);
}

// Stores the box as a four-point outline in x and z plus a height range in y, and adds no
// triangles.
void NavGeometry::AddAreaBox(const Vector3& min, const Vector3& max, AreaId area) {
    volumes.push_back({{{min.x, min.z}, {min.x, max.z}, {max.x, max.z}, {max.x, min.z}}, min.y, max.y, area});
}

}  // namespace Engine::Navigation
