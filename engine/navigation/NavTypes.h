#pragma once
// Small value types shared by the navigation mesh, its queries and the crowd.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace Engine::Navigation {

/// Surface kind of a navigation polygon. Ids 0..15; each id is one bit of an AreaMask.
using AreaId = std::uint8_t;
/// Set of areas a query or agent may use: bit n admits area n.
using AreaMask = std::uint16_t;

inline constexpr AreaId WalkableArea = 0;  // default surface
inline constexpr AreaId MaxAreas = 16;
/// Geometry marked with this blocks and is never walkable (props, roofs the agents must not use).
inline constexpr AreaId NotWalkableArea = 0xff;

inline constexpr AreaMask AllAreas = 0xffff;
inline constexpr AreaMask AreaBit(AreaId area) {
    return static_cast<AreaMask>(1u << area);
}

/// Half size of the box searched around a point for the nearest mesh polygon.
inline const Vector3 DefaultQueryExtents{2.0f, 4.0f, 2.0f};

enum class PathStatus {
    None,      // no destination
    Pending,   // a path is being searched
    Complete,  // the path leads to the destination
    Partial,   // the destination cannot be reached; the path ends as close as it gets
    Invalid,   // no path at all (destination or start not on the mesh)
};

const char* ToString(PathStatus status);

/// A point on the mesh surface and the area it lies in.
struct MeshPoint {
    Vector3 position{0.0f};
    AreaId area = WalkableArea;
};

/// Result of a path search: the corners of the straight path from start to end.
struct PathResult {
    PathStatus status = PathStatus::Invalid;
    std::vector<Vector3> points;

    /// Length along the points (0 with fewer than two).
    float Length() const;
};

/// Result of a ray cast along the mesh surface from a start point on the mesh.
struct SurfaceRaycast {
    bool blocked = false;    // a mesh edge stopped the ray before its end
    float fraction = 1.0f;   // 0..1 along start→end where it stopped (1 when not blocked)
    Vector3 position{0.0f};  // where it stopped, on the surface
    Vector3 normal{0.0f};    // normal of the edge hit (zero when not blocked)
};

}  // namespace Engine::Navigation
