/*
 * Wraps one packed Detour tile in a shared mesh and query pair, then answers nearest-point, path
 * and surface-ray questions on it. CreateMeshData sets up the mesh first and the query object
 * second, since the query is initialised with the mesh. FindNearestPoint, FindPath and Raycast
 * first snap a position to a polygon with FindNearest under an area filter, then turn Detour's
 * float triples back into Vector3. Counts, bounds and the debug export read the tile directly.
 * Without mesh data these methods return zero, nothing or an untouched result.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/core/Log.h"
#include "engine/navigation/detail/MeshData.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <array>
#include <cfloat>

namespace Engine::Navigation {
namespace Detail {

// The query goes first because it keeps a raw pointer to the mesh. Freeing the mesh also releases
// the tile data it accepted. Both Detour functions ignore null.
MeshData::~MeshData() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

const dtMeshTile* MeshData::Tile() const {
    // The pointer to const picks Detour's public const getTile; the overload for a mutable mesh is
    // private and would not compile.
    const dtNavMesh* m = mesh;
    return m->getMaxTiles() > 0 ? m->getTile(0) : nullptr;
}

// Takes over tileData whatever the outcome: the mesh owns it on success, and each failure path
// ends with it released. The buffer must come from Detour's allocator, because dtFree or the mesh
// releases it.
std::shared_ptr<MeshData> CreateMeshData(unsigned char* tileData, int tileSize, std::uint64_t key,
                                         const char* context) {
    auto data = std::make_shared<MeshData>();
    data->key = key;
    data->mesh = dtAllocNavMesh();
    if (!data->mesh) {
        dtFree(tileData);
        Log::Error("{}: out of memory for the navigation mesh", context);
        return nullptr;
    }
    // The mesh frees the tile data once it has accepted it; a rejected tile stays ours.
    const dtStatus status = data->mesh->init(tileData, tileSize, DT_TILE_FREE_DATA);
    if (dtStatusFailed(status)) {
        dtFree(tileData);
        Log::Error("{}: the navigation mesh data was rejected (status 0x{:x})", context, status);
        return nullptr;
    }
    data->query = dtAllocNavMeshQuery();
    // No dtFree on this path: the mesh already owns the tile, so dropping `data` frees both, and a
    // second free here would corrupt the heap.
    if (!data->query || dtStatusFailed(data->query->init(data->mesh, QueryNodes))) {
        Log::Error("{}: could not set up navigation mesh queries", context);
        return nullptr;
    }
    return data;
}

// A reference that no longer decodes to a polygon reports WalkableArea instead of an error, so the
// result alone does not prove that the reference is valid.
AreaId AreaOf(const dtNavMesh& mesh, dtPolyRef ref) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly))) return WalkableArea;
    return poly->getArea();
}

// Follows the links leaving polygon a, so it answers whether one step leads from a to b, not
// whether a longer route exists. An invalid a gives false.
bool Adjacent(const dtNavMesh& mesh, dtPolyRef a, dtPolyRef b) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(a, &tile, &poly))) return false;
    for (unsigned int link = poly->firstLink; link != DT_NULL_LINK; link = tile->links[link].next) {
        if (tile->links[link].ref == b) return true;
    }
    return false;
}

}  // namespace Detail

namespace {

// Caps both the polygon corridor and the corner list in FindPath. A corridor cut off here ends
// before the goal polygon and is therefore reported as partial.
constexpr int MaxPathPolys = 1024;

struct Nearest {
    dtPolyRef ref = 0;
    float point[3] = {0, 0, 0};
};

Nearest FindNearest(const Detail::MeshData& data, const Vector3& position, const Vector3& extents,
                    const dtQueryFilter& filter) {
    float center[3], half[3];
    Detail::Store(position, center);
    Detail::Store(extents, half);
    Nearest n;
    // Detour also reports success when the box holds no polygon and then leaves the reference at
    // 0. Failure is folded into the same value, so callers test only `ref`; `point` means nothing
    // while it is 0.
    if (dtStatusFailed(data.query->findNearestPoly(center, half, &filter, &n.ref, n.point))) n.ref = 0;
    return n;
}

}  // namespace

NavMesh::NavMesh(std::shared_ptr<Detail::MeshData> data) : _data(std::move(data)) {}

std::uint64_t NavMesh::Key() const {
    return _data ? _data->key : 0;
}

int NavMesh::PolygonCount() const {
    const dtMeshTile* tile = _data ? _data->Tile() : nullptr;
    return tile && tile->header ? tile->header->polyCount : 0;
}

int NavMesh::VertexCount() const {
    const dtMeshTile* tile = _data ? _data->Tile() : nullptr;
    return tile && tile->header ? tile->header->vertCount : 0;
}

Vector3 NavMesh::BoundsMin() const {
    const dtMeshTile* tile = _data ? _data->Tile() : nullptr;
    return tile && tile->header ? Detail::Load(tile->header->bmin) : Vector3(0.0f);
}

Vector3 NavMesh::BoundsMax() const {
    const dtMeshTile* tile = _data ? _data->Tile() : nullptr;
    return tile && tile->header ? Detail::Load(tile->header->bmax) : Vector3(0.0f);
}

std::optional<MeshPoint> NavMesh::FindNearestPoint(const Vector3& position, const Vector3& extents,
                                                   AreaMask areas) const {
    if (!_data) return std::nullopt;
    const dtQueryFilter filter = Detail::MakeFilter(areas);
    const Nearest n = FindNearest(*_data, position, extents, filter);
    if (!n.ref) return std::nullopt;
    // Detour matches the box against polygon bounds, so its answer may sit just outside the box.
    const Vector3 found = Detail::Load(n.point);
    const Vector3 offset = glm::abs(found - position);
    // Absorbs rounding at the box face. With position.x 10 and extents.x 2, a point at x 12.0005
    // passes (2.0005 against 2.001) and one at 12.01 is refused. All three axes must pass.
    constexpr float slack = 1e-3f;
    if (offset.x > extents.x + slack || offset.y > extents.y + slack || offset.z > extents.z + slack) {
        return std::nullopt;
    }
    return MeshPoint{found, Detail::AreaOf(*_data->mesh, n.ref)};
}

// Works in two stages: findPath yields a corridor of polygons, then findStraightPath pulls it
// tight into corner points. The ends are snapped without the exact box check of FindNearestPoint.
// The status is written only after both stages succeed, so every early return hands back the
// default result.
PathResult NavMesh::FindPath(const Vector3& start, const Vector3& end, AreaMask areas,
                             const Vector3& extents) const {
    PathResult result;
    if (!_data) return result;
    const dtQueryFilter filter = Detail::MakeFilter(areas);
    const Nearest from = FindNearest(*_data, start, extents, filter);
    const Nearest to = FindNearest(*_data, end, extents, filter);
    if (!from.ref || !to.ref) return result;

    std::vector<dtPolyRef> polys(MaxPathPolys);
    int polyCount = 0;
    const dtStatus status = _data->query->findPath(from.ref, to.ref, from.point, to.point, &filter,
                                                   polys.data(), &polyCount, MaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return result;

    float endPoint[3];
    dtVcopy(endPoint, to.point);
    // Detour counts a route that falls short as success too, so only comparing the last polygon
    // with the goal tells the two apart.
    const bool reached = polys[static_cast<size_t>(polyCount - 1)] == to.ref;
    if (!reached) {
        // Stop as close to the goal as the last reachable polygon allows.
        _data->query->closestPointOnPoly(polys[static_cast<size_t>(polyCount - 1)], to.point, endPoint,
                                         nullptr);
    }
    std::vector<float> points(static_cast<size_t>(MaxPathPolys) * 3);
    int pointCount = 0;
    if (dtStatusFailed(_data->query->findStraightPath(from.point, endPoint, polys.data(), polyCount,
                                                      points.data(), nullptr, nullptr, &pointCount,
                                                      MaxPathPolys))) {
        return result;
    }
    result.status = reached ? PathStatus::Complete : PathStatus::Partial;
    result.points.reserve(static_cast<size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i)
        result.points.push_back(Detail::Load(&points[static_cast<size_t>(i) * 3]));
    return result;
}

// Only the start is snapped to the mesh; the end merely gives direction and length and may lie off
// the surface.
std::optional<SurfaceRaycast> NavMesh::Raycast(const Vector3& start, const Vector3& end, AreaMask areas,
                                               const Vector3& extents) const {
    if (!_data) return std::nullopt;
    const dtQueryFilter filter = Detail::MakeFilter(areas);
    const Nearest from = FindNearest(*_data, start, extents, filter);
    if (!from.ref) return std::nullopt;

    float endPoint[3];
    Detail::Store(end, endPoint);
    std::array<dtPolyRef, 256> visited{};
    dtRaycastHit hit{};
    hit.path = visited.data();
    hit.maxPath = static_cast<int>(visited.size());
    if (dtStatusFailed(_data->query->raycast(from.ref, from.point, endPoint, &filter, 0, &hit)))
        return std::nullopt;

    SurfaceRaycast result;
    // Detour sets t to a huge value when the ray reaches the end unhindered, hence the fraction of
    // 1 in that case. For a wall at t 0.4 on a ray from x 0 to x 10, the stop point lies at x 4.
    result.blocked = hit.t <= 1.0f;
    result.fraction = result.blocked ? hit.t : 1.0f;
    float stop[3];
    dtVlerp(stop, from.point, endPoint, result.fraction);
    // The cast is horizontal; put the stop point back on the surface of the last polygon crossed.
    const dtPolyRef last = hit.pathCount > 0 ? visited[static_cast<size_t>(hit.pathCount - 1)] : from.ref;
    float height = stop[1];
    // getPolyHeight fails if rounding puts the stop point just outside the polygon. The fallback
    // borrows only the height of the closest point, so x and z stay on the ray.
    if (dtStatusSucceed(_data->query->getPolyHeight(last, stop, &height))) {
        stop[1] = height;
    } else {
        float onPoly[3];
        if (dtStatusSucceed(_data->query->closestPointOnPoly(last, stop, onPoly, nullptr)))
            stop[1] = onPoly[1];
    }
    result.position = Detail::Load(stop);
    if (result.blocked) result.normal = Detail::Load(hit.hitNormal);
    return result;
}

// Writes three fresh vertices per triangle, without sharing, so the indices simply count up and a
// triangle's area never has to be split over shared corners.
DebugMesh NavMesh::ExportDebugMesh() const {
    DebugMesh out;
    const dtMeshTile* tile = _data ? _data->Tile() : nullptr;
    if (!tile || !tile->header) return out;
    for (int i = 0; i < tile->header->polyCount; ++i) {
        const dtPoly& poly = tile->polys[i];
        // Off-mesh connections have no detail triangles, so reading detailMeshes for one would be
        // out of range.
        if (poly.getType() != DT_POLYTYPE_GROUND) continue;
        const dtPolyDetail& detail = tile->detailMeshes[i];
        for (int t = 0; t < detail.triCount; ++t) {
            // Each detail triangle takes four bytes: three corner indices and one byte of edge
            // flags, which is skipped here. In a polygon with 4 corners, index 2 is its own corner
            // 2 and index 5 is detail vertex vertBase + 1.
            const unsigned char* tri = &tile->detailTris[(detail.triBase + static_cast<unsigned int>(t)) * 4];
            for (int k = 0; k < 3; ++k) {
                // Indices below the polygon's vertex count name polygon corners, the rest detail vertices.
                const float* v = tri[k] < poly.vertCount
                                     ? &tile->verts[poly.verts[tri[k]] * 3]
                                     : &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
                out.indices.push_back(static_cast<std::uint32_t>(out.vertices.size()));
                out.vertices.push_back(Detail::Load(v));
            }
            out.areas.push_back(poly.getArea());
        }
    }
    return out;
}

}  // namespace Engine::Navigation
