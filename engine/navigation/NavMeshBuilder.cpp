/*
 * Builds a navigation mesh from triangles and area volumes in one pass through Recast and Detour.
 * BuildNavMesh validates the input, voxelises the triangles, filters and shrinks the walkable
 * cells, applies the volumes, and turns the remaining surface into regions, contours and polygons
 * that are packed into one tile. Each stage consumes the output of the one before, so their order
 * is fixed. A failure at any stage logs one line and returns an empty NavMesh. ComputeNavMeshKey
 * hashes the same geometry and settings, and the finished mesh carries that key.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include "engine/core/Log.h"
#include "engine/navigation/detail/Hash.h"
#include "engine/navigation/detail/MeshData.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string_view>

namespace Engine::Navigation {
namespace {

constexpr std::uint32_t KeyFormat = 1;  // bump when the build pipeline changes its output
constexpr int MaxGridCells = 4096;      // per side; beyond this the cell size is too small for the scene

// Routes Recast's own messages into the engine log.
class BuildContext : public rcContext {
public:
    explicit BuildContext(std::string_view where) : rcContext(true), _where(where) {}

protected:
    // The text is cut to the given length, and a negative length counts as empty. Only errors and
    // warnings pass; progress messages are dropped.
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        const std::string_view text(message, static_cast<size_t>(length > 0 ? length : 0));
        if (category == RC_LOG_ERROR) {
            Log::Error("{}: {}", _where, text);
        } else if (category == RC_LOG_WARNING) {
            Log::Warning("{}: {}", _where, text);
        }
    }

private:
    // A view, not a copy: the caller's text must outlive the context, which holds because the
    // context lives only inside BuildNavMesh.
    std::string_view _where;
};

// Recast objects come from its own allocator, so each smart pointer needs the matching free
// function instead of delete. The four deleters below follow the same pattern.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Kept apart from InWorld, which also refuses NaN and infinity, so that the log can tell a broken
// vertex from one that is merely too far out.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool InWorld(float x) {
    return std::isfinite(x) && std::abs(x) <= MaxWorldCoordinate;
}

bool InWorld(const Vector3& v) {
    return InWorld(v.x) && InWorld(v.y) && InWorld(v.z);
}

// Lengths Recast turns into cell counts: a count must be a small positive int, whatever the input.
constexpr double MaxCellCount = MaxGridCells;

// Divides in double, so that a huge length is refused here before it reaches an int conversion.
// With cells of 0.3 m the longest accepted length is 1228.8 m. NaN and negative lengths fail; the
// cell must already be known to be positive.
bool CellCountFits(double metres, double cell) {
    return std::isfinite(metres) && metres >= 0.0 && metres / cell <= MaxCellCount;
}

// One line naming the first problem with the settings, or empty when they are usable.
std::string ValidateSettings(const BuildSettings& s) {
    // Written as !(x > 0) so that NaN is refused too. This test comes first because the later ones
    // divide by these sizes.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !std::isfinite(s.cellSize) ||
        !std::isfinite(s.cellHeight))
        return "cell size and cell height must be positive";
    // A NaN radius or climb slips through these comparisons and is caught by the CellCountFits
    // tests below.
    if (!(s.agentHeight > 0.0f) || s.agentRadius < 0.0f || s.agentMaxClimb < 0.0f)
        return "agent height must be positive, radius and climb not negative";
    if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f))
        return "agent max slope must be in 0..90 degrees";
    // Detour stores polygon corners in a fixed array of DT_VERTS_PER_POLYGON, so a larger value
    // could not be packed.
    if (s.maxVertsPerPolygon < 3 || s.maxVertsPerPolygon > DT_VERTS_PER_POLYGON)
        return fmt::format("max vertices per polygon must be 3..{}", DT_VERTS_PER_POLYGON);
    if (!CellCountFits(s.agentHeight, s.cellHeight) || !CellCountFits(s.agentMaxClimb, s.cellHeight))
        return fmt::format("agent height {} and climb {} must be finite and at most {} cell heights",
                           s.agentHeight, s.agentMaxClimb, MaxGridCells);
    if (!CellCountFits(s.agentRadius, s.cellSize) || !CellCountFits(s.edgeMaxLength, s.cellSize))
        return fmt::format("agent radius {} and edge max length {} must be finite and at most {} cells",
                           s.agentRadius, s.edgeMaxLength, MaxGridCells);
    // The region sizes are squared later: at the limit, 4096 * 4096 = 16777216 still fits an int.
    for (const float cells : {s.regionMinSize, s.regionMergeSize, s.edgeMaxError, s.detailSampleDistance,
                              s.detailSampleMaxError}) {
        if (!std::isfinite(cells) || cells < 0.0f || cells > static_cast<float>(MaxGridCells))
            return fmt::format("region sizes, edge error and detail sampling must be 0..{} cells",
                               MaxGridCells);
    }
    return {};
}

// One line naming the first problem with the input, or empty when it is usable.
std::string Validate(const NavGeometry& g, const BuildSettings& s) {
    // Settings are checked before geometry, and the order below matters too: TriangleCount rounds
    // down, so the multiple-of-3 test has to come before the area count is compared with it.
    if (std::string problem = ValidateSettings(s); !problem.empty()) return problem;
    if (g.indices.empty()) return "the geometry has no triangles";
    if (g.indices.size() % 3 != 0)
        return fmt::format("index count {} is not a multiple of 3", g.indices.size());
    if (g.areas.size() != g.TriangleCount())
        return fmt::format("{} triangles but {} triangle areas", g.TriangleCount(), g.areas.size());
    // Recast takes counts as int. This limit also makes the later copy of indices to int lossless,
    // since every index must be below the vertex count.
    if (g.vertices.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        g.TriangleCount() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return fmt::format("{} vertices and {} triangles are more than one build takes", g.vertices.size(),
                           g.TriangleCount());
    for (size_t i = 0; i < g.indices.size(); ++i) {
        if (g.indices[i] >= g.vertices.size())
            return fmt::format("index {} at {} is out of range ({} vertices)", g.indices[i], i,
                               g.vertices.size());
    }
    for (size_t i = 0; i < g.vertices.size(); ++i) {
        if (!Finite(g.vertices[i])) return fmt::format("vertex {} is not finite", i);
        if (!InWorld(g.vertices[i]))
            return fmt::format("vertex {} at ({}, {}, {}) is beyond the world bound of {} m", i,
                               g.vertices[i].x, g.vertices[i].y, g.vertices[i].z, MaxWorldCoordinate);
    }
    for (size_t i = 0; i < g.areas.size(); ++i) {
        // NotWalkableArea is accepted next to the numbered areas; such a triangle blocks but gives
        // no surface.
        if (g.areas[i] >= MaxAreas && g.areas[i] != NotWalkableArea)
            return fmt::format("triangle {} has area {} (areas are 0..{})", i, g.areas[i], MaxAreas - 1);
    }
    for (size_t i = 0; i < g.volumes.size(); ++i) {
        const AreaVolume& v = g.volumes[i];
        if (v.outline.size() < 3) return fmt::format("area volume {} has fewer than 3 corners", i);
        if (v.area >= MaxAreas && v.area != NotWalkableArea)
            return fmt::format("area volume {} has area {} (areas are 0..{})", i, v.area, MaxAreas - 1);
        // A volume of zero height passes, as minY may equal maxY. For the outline below, the y of
        // a Vector2 is the world z.
        bool inside = InWorld(v.minY) && InWorld(v.maxY) && v.minY <= v.maxY;
        for (const Vector2& p : v.outline)
            inside = inside && InWorld(p.x) && InWorld(p.y);
        if (!inside)
            return fmt::format(
                "area volume {} must have finite corners within the world bound of {} m "
                "and its bottom not above its top",
                i, MaxWorldCoordinate);
    }
    return {};
}

// The grid over the geometry's bounds, worked out in double so no size overflows: empty when at least
// one cell and at most MaxGridCells per side, else the problem.
std::string CheckGrid(const float* bmin, const float* bmax, const BuildSettings& s) {
    // The added 0.5 follows the rounding of rcCalcGridSize, which truncates afterwards. With cells
    // of 0.3 m, a width of 10 m gives 33.83 and so 33 cells, while 0.1 m gives 0.83 and is refused
    // as narrower than a cell. A lone wall lying exactly along an axis fails here as well.
    const double width = (static_cast<double>(bmax[0]) - bmin[0]) / s.cellSize + 0.5;
    const double depth = (static_cast<double>(bmax[2]) - bmin[2]) / s.cellSize + 0.5;
    if (width < 1.0 || depth < 1.0)
        return fmt::format("the geometry ({:.3f} x {:.3f} m) is narrower than one cell of {:.3f} m",
                           bmax[0] - bmin[0], bmax[2] - bmin[2], s.cellSize);
    if (width > MaxCellCount || depth > MaxCellCount)
        return fmt::format("{:.0f}x{:.0f} cells is too many; use a cell size above {:.2f}", std::floor(width),
                           std::floor(depth), s.cellSize);
    return {};
}

// Recast area codes: 0 is "not walkable", so area id n is stored as n + 1 until the polygons exist.
unsigned char RecastArea(AreaId area) {
    // Area 0 becomes 1 and area 5 becomes 6, which keeps the lowest area id distinct from Recast's
    // 0.
    return area == NotWalkableArea ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
}

}  // namespace

// Hashes the input in its given order, so the same scene with its triangles listed differently is
// expected to get another key. Each array is preceded by its length, so that elements cannot move
// from one array to the next and still feed the same bytes.
std::uint64_t ComputeNavMeshKey(const NavGeometry& g, const BuildSettings& s) {
    Detail::Hasher h;
    h.Value(KeyFormat);
    h.Value(static_cast<std::uint64_t>(g.vertices.size()));
    h.Bytes(g.vertices.data(), g.vertices.size() * sizeof(Vector3));
    h.Value(static_cast<std::uint64_t>(g.indices.size()));
    h.Bytes(g.indices.data(), g.indices.size() * sizeof(std::uint32_t));
    h.Value(static_cast<std::uint64_t>(g.areas.size()));
    h.Bytes(g.areas.data(), g.areas.size());
    h.Value(static_cast<std::uint64_t>(g.volumes.size()));
    // Volumes are hashed in list order because the order decides which one wins where they
    // overlap.
    for (const AreaVolume& v : g.volumes) {
        h.Value(static_cast<std::uint64_t>(v.outline.size()));
        h.Bytes(v.outline.data(), v.outline.size() * sizeof(Vector2));
        h.Value(v.minY);
        h.Value(v.maxY);
        h.Value(v.area);
    }
    // Every setting that affects the mesh has to be fed in here or just below. One left out would
    // let two different meshes share a key.
    for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
                    s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError,
                    s.detailSampleDistance, s.detailSampleMaxError}) {
        h.Value(f);
    }
    // Casts to a fixed width keep the hashed bytes independent of the underlying type of the enum.
    h.Value(static_cast<std::int32_t>(s.partition));
    h.Value(static_cast<std::int32_t>(s.maxVertsPerPolygon));
    // Ties the key to Detour's tile format, so a library with another format version produces
    // other keys.
    h.Value(static_cast<std::int32_t>(DT_NAVMESH_VERSION));
    return h.Result();
}

NavMesh BuildNavMesh(const NavGeometry& g, const BuildSettings& s, std::string_view where) {
    // Must run before anything else: the int casts, the divisions by cell size and the indexing of
    // g.areas below all rely on it.
    if (const std::string problem = Validate(g, s); !problem.empty()) {
        Log::Error("{}: {}", where, problem);
        return {};
    }
    BuildContext ctx(where);
    // Recast reads flat float triples and int indices.
    std::vector<float> flatVerts;
    flatVerts.reserve(g.vertices.size() * 3);
    for (const Vector3& v : g.vertices)
        flatVerts.insert(flatVerts.end(), {v.x, v.y, v.z});
    const float* verts = flatVerts.data();
    const int vertCount = static_cast<int>(g.vertices.size());
    const int triCount = static_cast<int>(g.TriangleCount());
    std::vector<int> tris(g.indices.begin(), g.indices.end());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent. With cells of 0.3 m, a height of 2.0 m needs 7 cells (6.67
    // up), a climb of 0.5 m allows 1 (1.67 down) and a radius of 0.5 m takes 2 (1.67 up). Rounding
    // the other way would admit gaps and steps the agent cannot manage.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // A length below one cell truncates to 0, which Recast takes as no limit on edge length.
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give the side of a square and Recast wants its area in cells: a size of 8
    // becomes 64, and 2.5 becomes 6.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = s.maxVertsPerPolygon;
    // Zero switches off the extra height samples, so spacings below 0.9 cells count as off.
    // Otherwise cells become metres: 6 cells of 0.3 m are 1.8 m.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    // Covers all vertices, including those no triangle uses, so a stray one enlarges the grid.
    rcCalcBounds(verts, vertCount, cfg.bmin, cfg.bmax);
    // Has to precede rcCalcGridSize, whose conversion to int is only meaningful for a grid within
    // these limits.
    if (const std::string problem = CheckGrid(cfg.bmin, cfg.bmax, s); !problem.empty()) {
        Log::Error("{}: {}", where, problem);
        return {};
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // Rasterise: up-facing flat-enough triangles keep their area, everything else only blocks.
    std::vector<unsigned char> triAreas(static_cast<size_t>(triCount), 0);
    // Writes only the triangles that pass the slope test; the others keep the 0 they were created
    // with.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertCount, tris.data(), triCount,
                            triAreas.data());
    for (size_t i = 0; i < triAreas.size(); ++i) {
        // Swaps Recast's generic walkable code for the triangle's own area. A steep triangle stays
        // 0 even if its area is walkable, and a flat one marked NotWalkableArea also ends at 0.
        triAreas[i] = triAreas[i] == RC_NULL_AREA ? RC_NULL_AREA : RecastArea(g.areas[i]);
    }
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, verts, vertCount, tris.data(), triAreas.data(), triCount, *solid,
                              cfg.walkableClimb)) {
        Log::Error("{}: rasterising {} triangles failed", where, triCount);
        return {};
    }
    // The order matters: this filter makes low obstacles such as kerbs walkable again, and the
    // ledge filter after it must have the last word, or spans beside a drop could be turned back
    // on.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    // Erosion pulls the surface back by the agent radius, so a path for the agent's centre keeps
    // its body clear of walls and drops.
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        Log::Error("{}: building the walkable voxels failed", where);
        return {};
    }
    // The compact form replaces the solid voxels from here on, so their memory is released before
    // the remaining stages allocate theirs.
    solid.reset();
    // Runs after erosion, so a hole is cut at its outline and not widened by the agent radius.
    // Recast skips cells that are already unwalkable, so a volume can re-mark or remove surface
    // but never create it.
    for (const AreaVolume& v : g.volumes) {
        std::vector<float> outline;
        for (const Vector2& p : v.outline)
            outline.insert(outline.end(), {p.x, v.minY, p.y});
        rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(v.outline.size()), v.minY, v.maxY,
                             RecastArea(v.area), *chf);
    }

    // Stays false for a partition value that matches no case, which then ends in the error below.
    bool partitioned = false;
    switch (s.partition) {
        case Partition::Watershed:
            // Watershed grows its regions from the distance field, so that has to be built first;
            // the other two methods work without it.
            partitioned = rcBuildDistanceField(&ctx, *chf) &&
                          rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case Partition::Monotone:
            partitioned = rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case Partition::Layers:
            // Layer partitioning takes no merge size, so regionMergeSize has no effect on this
            // choice.
            partitioned = rcBuildLayerRegions(&ctx, *chf, 0, cfg.minRegionArea);
            break;
    }
    if (!partitioned) {
        Log::Error("{}: splitting the walkable surface into regions failed", where);
        return {};
    }

    std::unique_ptr<rcContourSet, ContoursDeleter> contours(rcAllocContourSet());
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    // The && chain stops at the first failure, so no step reads the unfinished output of another.
    // The detail mesh samples heights from the voxels, which is why chf is still alive here.
    if (!contours || !pmesh || !dmesh ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
        !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        Log::Error("{}: making polygons from the walkable surface failed", where);
        return {};
    }
    // Checked separately because the steps above can succeed with nothing left, for example when
    // erosion has removed a floor narrower than the agent.
    if (pmesh->npolys == 0) {
        Log::Error("{}: no walkable surface in {} triangles (are floors facing up?)", where, triCount);
        return {};
    }
    // Polygons store 16-bit vertex indices and 0xffff marks an unused corner, so at most 65534
    // vertices fit.
    if (pmesh->nverts >= 0xffff) {
        Log::Error("{}: {} polygon vertices is more than one mesh can hold; use a larger cell size", where,
                   pmesh->nverts);
        return {};
    }
    // Back from Recast codes to area ids; each polygon's flag bit is its area so masks filter it.
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Undoes the shift of RecastArea: code 6 is area 5 again. Code 0 does not turn up, since
        // unwalkable cells belong to no region and form no polygon.
        const AreaId area = static_cast<AreaId>(pmesh->areas[i] - 1);
        pmesh->areas[i] = area;
        pmesh->flags[i] = AreaBit(area);
    }

    // Only borrows the arrays of pmesh and dmesh, so both must live until dtCreateNavMeshData has
    // copied them into the tile.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // The agent sizes are given in metres here, not in the rounded cell counts of cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The bounding volume tree lets box searches such as findNearestPoly skip most polygons.
    params.buildBvTree = true;

    unsigned char* tileData = nullptr;
    int tileSize = 0;
    if (!dtCreateNavMeshData(&params, &tileData, &tileSize)) {
        Log::Error("{}: packing {} polygons into mesh data failed", where, pmesh->npolys);
        return {};
    }
    // Ownership of tileData passes on with this call, so it is not freed here even on failure. The
    // temporary string supplies the terminating null a string_view may lack and lives until the
    // call returns.
    auto data =
        Detail::CreateMeshData(tileData, tileSize, ComputeNavMeshKey(g, s), std::string(where).c_str());
    if (!data) return {};
    return NavMesh(std::move(data));
}

}  // namespace Engine::Navigation
