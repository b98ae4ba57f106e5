#pragma once
// The navigation mesh of a scene. When the scene starts (or earlier, when an agent or a query first
// needs it) the surface gathers the scene's enabled NavShapes on active objects, filtered by a layer
// mask and optionally limited to the subtrees of listed objects, and bakes them with its build
// settings. A matching cached mesh is used instead of baking: first a bake shipped beside the scene
// data (`scenes/<cache name>.navmesh` in the assets), then the navigation world's cache folder.
// A scene without a surface has no navigation.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/navigation/BuildSettings.h"
#include "engine/navigation/Crowd.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshCache.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
}

namespace Engine::Navigation {

/// Where a surface's mesh came from.
enum class MeshSource {
    None,    // not built yet
    Baked,   // a bake shipped beside the scene data
    Cache,   // the navigation world's cache folder
    Built,   // baked now from the scene's shapes
    Failed,  // nothing to walk on (no shapes, or the build failed); the surface has no mesh
};

const char* ToString(MeshSource source);

struct SurfaceBuildReport {
    MeshSource source = MeshSource::None;
    CacheStatus cacheStatus = CacheStatus::Missing;  // what the cache folder held (when it was looked at)
    bool cacheWritten = false;
    double seconds = 0.0;  // gathering plus loading or baking
    std::uint64_t key = 0;
    size_t triangles = 0;  // gathered from the scene
};

class NavMeshSurface : public Behaviour {
    ENGINE_BEHAVIOUR(NavMeshSurface, Behaviour)
public:
    // Which geometry counts.
    std::uint32_t layerMask = 0xffffffffu;  // bit n admits shapes on objects of layer n
    std::vector<Ref<GameObject>> objects;   // only these subtrees (empty: the whole scene)

    // Build settings (see BuildSettings).
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float regionMinSize = 8.0f;
    float regionMergeSize = 20.0f;
    Partition partition = Partition::Watershed;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    int maxVertsPerPolygon = 6;
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;

    // The crowd walking this mesh.
    int maxAgents = 256;
    float maxAgentRadius = 1.0f;

    // Caching.
    bool useCache = true;
    std::string cacheName;  // file name without extension (empty: "<scene>-<object path>")

    BuildSettings Settings() const;
    /// The shapes that count, in world space, as they stand now.
    NavGeometry CollectGeometry() const;
    /// The cache file name actually used, made safe for file systems.
    std::string CacheFileName() const;

    /// Builds now unless already built. False when there is no mesh (see LastBuild).
    bool Build();
    /// Gathers and builds again (after the geometry moved). Agents on the old mesh are put back on
    /// the new one at their current places the next frame and keep their destinations.
    bool Rebuild();
    bool IsBuilt() const;
    /// The mesh (empty before the build or when it failed).
    NavMesh Mesh() const;
    /// The crowd on the mesh; null without a mesh. Owned by the navigation world.
    Crowd* GetCrowd() const;
    SurfaceBuildReport LastBuild() const;

    /// Writes the current mesh beside the scene data (`<assets>/scenes/<cache name>.navmesh`), so
    /// shipped builds load it instead of baking. False with one error line on failure.
    bool SaveBake() const;

    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    std::uint32_t _entry = 0;  // id of its entry in the navigation world (0: not registered)
};

}  // namespace Engine::Navigation
