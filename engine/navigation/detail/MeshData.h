#pragma once
// Engine-internal: the Detour objects behind a NavMesh, shared by its copies and by crowds on it.
#include "engine/core/Math.h"
#include "engine/navigation/NavTypes.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>

namespace Engine::Navigation::Detail {

struct MeshData {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;  // for the NavMesh's own queries (single-threaded use)
    std::uint64_t key = 0;

    MeshData() = default;
    MeshData(const MeshData&) = delete;
    MeshData& operator=(const MeshData&) = delete;
    ~MeshData();

    const dtMeshTile* Tile() const;
};

/// Takes ownership of `tileData` (allocated with dtAlloc) whatever happens. Logs and returns null on failure.
std::shared_ptr<MeshData> CreateMeshData(unsigned char* tileData, int tileSize, std::uint64_t key,
                                         const char* context);

inline constexpr int QueryNodes = 4096;

/// Polygons carry flag bit `area`, so an area mask is the filter's include mask.
inline dtQueryFilter MakeFilter(AreaMask areas) {
    dtQueryFilter filter;
    filter.setIncludeFlags(areas);
    filter.setExcludeFlags(0);
    return filter;
}

inline void Store(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
inline Vector3 Load(const float* p) {
    return {p[0], p[1], p[2]};
}

AreaId AreaOf(const dtNavMesh& mesh, dtPolyRef ref);
/// True when polygon `b` shares an edge link with polygon `a`.
bool Adjacent(const dtNavMesh& mesh, dtPolyRef a, dtPolyRef b);

}  // namespace Engine::Navigation::Detail
