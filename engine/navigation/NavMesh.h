#pragma once
// A built navigation mesh and the queries on it. Cheap to copy: copies share one mesh, which
// lives as long as any copy or crowd uses it. Queries are not thread-safe (they share scratch
// memory); call them from one thread.
#include "engine/core/Math.h"
#include "engine/navigation/NavTypes.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Engine::Navigation {

namespace Detail {
struct MeshData;
}

/// Triangles of the mesh surface for drawing it, with the area of each triangle.
struct DebugMesh {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    std::vector<AreaId> areas;           // one per triangle
};

class NavMesh {
public:
    /// An empty mesh: every query reports nothing found.
    NavMesh() = default;
    explicit NavMesh(std::shared_ptr<Detail::MeshData> data);

    bool IsValid() const { return _data != nullptr; }
    explicit operator bool() const { return IsValid(); }

    /// Hash of the geometry and settings it was built from (see ComputeNavMeshKey).
    std::uint64_t Key() const;
    int PolygonCount() const;
    int VertexCount() const;
    /// Bounds of the mesh (zero for an empty mesh).
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;

    /// The mesh point nearest to `position`, on the given areas; found only inside the box
    /// `position ± extents`.
    std::optional<MeshPoint> FindNearestPoint(const Vector3& position,
                                              const Vector3& extents = DefaultQueryExtents,
                                              AreaMask areas = AllAreas) const;

    /// Path between the mesh points nearest to `start` and `end` (searched within `extents`).
    PathResult FindPath(const Vector3& start, const Vector3& end, AreaMask areas = AllAreas,
                        const Vector3& extents = DefaultQueryExtents) const;

    /// Walks a straight line along the surface from the mesh point nearest `start` toward `end`
    /// (horizontally), stopping at the first edge it cannot cross. Empty when start is off the mesh.
    std::optional<SurfaceRaycast> Raycast(const Vector3& start, const Vector3& end, AreaMask areas = AllAreas,
                                          const Vector3& extents = DefaultQueryExtents) const;

    /// Triangles of the surface (the detail mesh), for a debug view.
    DebugMesh ExportDebugMesh() const;

    /// Engine-internal access for the crowd and the cache.
    const std::shared_ptr<Detail::MeshData>& Internal() const { return _data; }

private:
    std::shared_ptr<Detail::MeshData> _data;
};

}  // namespace Engine::Navigation
