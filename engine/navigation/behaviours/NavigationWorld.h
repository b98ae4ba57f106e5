#pragma once
// The world's navigation: owns every surface's mesh and crowd, and once per frame (in the systems'
// Update phase) moves the agents by the scaled frame time, so a time scale of 0 freezes them, then
// writes their positions back to their objects and turns them towards where they walk.
//
//   Engine::Navigation::NavigationWorld::Install(world, {.cacheFolder = "/tmp/navcache"});  // optional
//   auto* navigation = Engine::Navigation::NavigationWorld::Get();
//   auto hit = navigation->SamplePosition(point, 5.0f);
#include "engine/core/World.h"
#include "engine/navigation/Crowd.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/behaviours/NavMeshSurface.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace Engine::Navigation {

class NavMeshAgent;

struct NavigationConfig {
    /// Writable folder for meshes baked at run time (empty: no cache is read or written there).
    std::filesystem::path cacheFolder = DefaultCacheFolder();
    /// Builds quicker than this are not worth a file: reading one back costs about as much.
    double minBuildSecondsToCache = 0.002;

    /// $GAME_CACHE_DIR/navmesh, else the user cache folder ($XDG_CACHE_HOME or ~/.cache) of the game.
    static std::filesystem::path DefaultCacheFolder();
};

class NavigationWorld final : public WorldSystem {
public:
    NavigationWorld(World& world, NavigationConfig config);
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    /// Gives `world` its navigation with this configuration (or reconfigures the existing one).
    static NavigationWorld& Install(World& world, NavigationConfig config = {});
    /// The current world's navigation; null when none was installed yet.
    static NavigationWorld* Find();
    /// The current world's navigation, installed with the default configuration on first use.
    /// Null only when no world exists.
    static NavigationWorld* Get();

    const NavigationConfig& Config() const { return _config; }
    void SetConfig(NavigationConfig config) { _config = std::move(config); }

    /// Surfaces registered (enabled), built or not.
    int SurfaceCount() const { return static_cast<int>(_surfaces.size()); }
    /// Builds every registered surface that has not been built yet.
    void BuildPending();

    /// The nearest mesh point within `maxDistance` (straight-line) of `position` on any surface,
    /// on the given areas. Builds pending surfaces first.
    std::optional<MeshPoint> SamplePosition(const Vector3& position,
                                            float maxDistance = std::numeric_limits<float>::infinity(),
                                            AreaMask areas = AllAreas);

    void Update() override;

    // Used by NavMeshSurface and NavMeshAgent.
    std::uint32_t AddSurface(NavMeshSurface& surface);
    void RemoveSurface(std::uint32_t id);
    bool BuildSurface(std::uint32_t id);
    /// Drops the mesh and crowd and builds again under a new id.
    bool RebuildSurface(NavMeshSurface& surface);
    bool IsBuilt(std::uint32_t id) const;
    NavMesh MeshOf(std::uint32_t id) const;
    Crowd* CrowdOf(std::uint32_t id) const;
    SurfaceBuildReport ReportOf(std::uint32_t id) const;
    NavMeshSurface* SurfaceOf(std::uint32_t id) const;
    /// The built surface an agent joins: its own choice, else one of its scene, else one of the active
    /// scene, else the newest. 0 when none is built.
    std::uint32_t ChooseSurface(const NavMeshAgent& agent) const;
    void AddLiveAgent(NavMeshAgent& agent);
    void RemoveLiveAgent(NavMeshAgent& agent);

private:
    struct Entry {
        std::uint32_t id = 0;
        Ref<NavMeshSurface> surface;
        int sceneHandle = 0;
        bool built = false;
        NavMesh mesh;
        std::unique_ptr<Crowd> crowd;
        SurfaceBuildReport report;
    };

    Entry* FindEntry(std::uint32_t id);
    const Entry* FindEntry(std::uint32_t id) const;
    void Build(Entry& entry);

    World& _world;
    NavigationConfig _config;
    std::vector<std::unique_ptr<Entry>> _surfaces;  // in registration order
    std::vector<NavMeshAgent*> _liveAgents;         // each agent removes itself when it stops being live
};

}  // namespace Engine::Navigation
