#pragma once
// Input of a navigation mesh build: static scene geometry as a triangle soup with an area per
// triangle, plus optional volumes that re-mark the areas of whatever walkable surface they enclose.
//
// Winding: a triangle faces up when its corners run clockwise seen from above (the engine's
// left-handed, y-up frame), i.e. cross(b - a, c - a) points up. Walls and down-facing triangles
// still block; only up-facing ones flat enough become walkable.
#include "engine/core/Math.h"
#include "engine/navigation/NavTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine::Navigation {

/// Every corner and volume bound lies within this many metres of the origin on each axis. Farther out
/// single-precision cells lose their size and the grid arithmetic of the build overflows.
inline constexpr float MaxWorldCoordinate = 100000.0f;

/// Convex prism, outline in the horizontal plane (x, z) between two heights. Walkable surface
/// inside gets `area` (NotWalkableArea cuts a hole). Later volumes win where they overlap.
struct AreaVolume {
    std::vector<Vector2> outline;  // (x, z) corners of a convex polygon, either order
    float minY = 0.0f;
    float maxY = 0.0f;
    AreaId area = WalkableArea;
};

struct NavGeometry {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    std::vector<AreaId> areas;           // one per triangle
    std::vector<AreaVolume> volumes;

    size_t TriangleCount() const { return indices.size() / 3; }

    /// Appends triangles given in world space.
    void AddTriangles(std::span<const Vector3> triangleVertices,
                      std::span<const std::uint32_t> triangleIndices, AreaId area = WalkableArea);
    /// Appends a mesh placed by `transform` (a mirroring transform keeps the faces pointing the same way).
    void AddMesh(std::span<const Vector3> meshVertices, std::span<const std::uint32_t> meshIndices,
                 const Matrix4& transform, AreaId area = WalkableArea);
    /// Appends a closed box with outward faces.
    void AddBox(const Vector3& center, const Vector3& halfExtents,
                const Quaternion& rotation = Quaternion(1, 0, 0, 0), AreaId area = WalkableArea);
    /// Appends an axis-aligned volume that marks the walkable surface inside it as `area`.
    void AddAreaBox(const Vector3& min, const Vector3& max, AreaId area);
};

}  // namespace Engine::Navigation
