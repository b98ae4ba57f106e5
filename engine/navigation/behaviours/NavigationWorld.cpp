/*
 * Keeps the meshes and crowds of a world's surfaces and drives the agents on them. Surfaces and
 * agents refer to an entry by id, so a dropped entry is simply not found instead of leaving a
 * dangling pointer. An entry is registered unbuilt and gets its mesh on the first request, query
 * or update, from a shipped bake, the cache folder or a fresh build. Each update builds what is
 * pending, binds agents without a crowd, steps the crowds and lets the agents follow them.
 */
#include "engine/navigation/behaviours/NavigationWorld.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/behaviours/NavMeshAgent.h"
#include "engine/navigation/behaviours/NavShape.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace Engine::Navigation {
namespace {

// Ids are never reused, across worlds too: an agent holding the id of a dropped surface simply
// finds nothing.
std::uint32_t gNextSurfaceId = 1;

// Unset and empty variables look the same to the callers. The null test is needed because a
// std::string must not be constructed from a null pointer.
std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The steady clock never runs backwards, so a change of the system time cannot distort a measured
// build.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// The first usable variable wins: GAME_CACHE_DIR=/tmp/c gives /tmp/c/navmesh. A relative
// XDG_CACHE_HOME is skipped and HOME is tried next.
std::filesystem::path NavigationConfig::DefaultCacheFolder() {
    if (const std::string dir = EnvOrEmpty("GAME_CACHE_DIR"); !dir.empty())
        return std::filesystem::path(dir) / "navmesh";
    const std::filesystem::path game = "monster-arena";
    if (const std::filesystem::path xdg = EnvOrEmpty("XDG_CACHE_HOME"); xdg.is_absolute())
        return xdg / game / "navmesh";
    if (const std::string home = EnvOrEmpty("HOME"); !home.empty())
        return std::filesystem::path(home) / ".cache" / game / "navmesh";
    // With an empty folder, Build neither reads nor writes run-time cache files.
    return {};
}

NavigationWorld::NavigationWorld(World& world, NavigationConfig config)
    : _world(world), _config(std::move(config)) {}

// Each listed agent must still be alive here, because the loop writes to it. The index of -1 also
// lets another world list the agent later, since AddLiveAgent ignores agents whose index is 0 or
// more.
NavigationWorld::~NavigationWorld() {
    // Agents outliving the world's systems find no navigation world and forget their crowd on their own.
    for (NavMeshAgent* agent : _liveAgents)
        agent->_liveIndex = -1;
}

NavigationWorld& NavigationWorld::Install(World& world, NavigationConfig config) {
    if (NavigationWorld* existing = world.GetSystem<NavigationWorld>()) {
        // Build reads the configuration when it runs, so the new one affects later builds and
        // leaves finished meshes alone.
        existing->SetConfig(std::move(config));
        return *existing;
    }
    return world.AddSystem<NavigationWorld>(world, std::move(config));
}

NavigationWorld* NavigationWorld::Find() {
    World* world = World::Current();
    return world ? world->GetSystem<NavigationWorld>() : nullptr;
}

NavigationWorld* NavigationWorld::Get() {
    World* world = World::Current();
    if (!world) return nullptr;
    if (NavigationWorld* existing = world->GetSystem<NavigationWorld>()) return existing;
    return &Install(*world);
}

// --------------------------------------------------------------------------------------- surfaces

NavigationWorld::Entry* NavigationWorld::FindEntry(std::uint32_t id) {
    if (id == 0) return nullptr;
    // Entries sit behind unique_ptr, so a returned pointer survives growth of the vector, but not
    // removal of its own entry.
    for (const auto& e : _surfaces)
        if (e->id == id) return e.get();
    return nullptr;
}

const NavigationWorld::Entry* NavigationWorld::FindEntry(std::uint32_t id) const {
    return const_cast<NavigationWorld*>(this)->FindEntry(id);
}

// Registers without building. The scene handle is taken once, here, and ChooseSurface compares
// against that stored value; 0 stands for no scene.
std::uint32_t NavigationWorld::AddSurface(NavMeshSurface& surface) {
    auto entry = std::make_unique<Entry>();
    entry->id = gNextSurfaceId++;
    entry->surface = &surface;
    const Scene* scene = surface.GetGameObject().GetScene();
    entry->sceneHandle = scene ? scene->Handle() : 0;
    _surfaces.push_back(std::move(entry));
    return _surfaces.back()->id;
}

void NavigationWorld::RemoveSurface(std::uint32_t id) {
    // The crowd goes with it; agents still holding its id read as not in a crowd.
    std::erase_if(_surfaces, [id](const std::unique_ptr<Entry>& e) { return e->id == id; });
}

bool NavigationWorld::IsBuilt(std::uint32_t id) const {
    const Entry* e = FindEntry(id);
    // The built flag means that a build was tried, so the mesh must be tested as well.
    return e && e->built && e->mesh;
}

NavMesh NavigationWorld::MeshOf(std::uint32_t id) const {
    const Entry* e = FindEntry(id);
    return e ? e->mesh : NavMesh();
}

Crowd* NavigationWorld::CrowdOf(std::uint32_t id) const {
    const Entry* e = FindEntry(id);
    return e ? e->crowd.get() : nullptr;
}

SurfaceBuildReport NavigationWorld::ReportOf(std::uint32_t id) const {
    const Entry* e = FindEntry(id);
    return e ? e->report : SurfaceBuildReport{};
}

NavMeshSurface* NavigationWorld::SurfaceOf(std::uint32_t id) const {
    const Entry* e = FindEntry(id);
    return e ? e->surface.Get() : nullptr;
}

bool NavigationWorld::BuildSurface(std::uint32_t id) {
    Entry* e = FindEntry(id);
    if (!e) return false;
    // A failed build is not repeated: later calls return false straight away until RebuildSurface
    // makes a new entry.
    if (!e->built) Build(*e);
    return e->mesh.IsValid();
}

void NavigationWorld::BuildPending() {
    // Index loop: building runs no game code, but stay safe if that ever changes.
    for (size_t i = 0; i < _surfaces.size(); ++i)
        if (!_surfaces[i]->built) Build(*_surfaces[i]);
}

// The new id cuts agents off from the old crowd, and Update then binds them again. The fresh entry
// goes to the end of the list, so it counts as the newest in ChooseSurface. A surface with id 0
// removes nothing and is just added.
bool NavigationWorld::RebuildSurface(NavMeshSurface& surface) {
    RemoveSurface(surface._entry);
    surface._entry = AddSurface(surface);
    return BuildSurface(surface._entry);
}

void NavigationWorld::Build(Entry& entry) {
    // Set before any early return, so a surface that fails is not gathered again every frame by
    // BuildPending.
    entry.built = true;
    entry.mesh = NavMesh();
    entry.crowd.reset();
    SurfaceBuildReport report;
    const NavMeshSurface* surface = entry.surface.Get();
    if (!surface) {
        report.source = MeshSource::Failed;
        entry.report = report;
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string where = DescribeObject(surface->GetGameObject());
    const NavGeometry geometry = surface->CollectGeometry();
    const BuildSettings settings = surface->Settings();
    report.triangles = geometry.TriangleCount();
    // The key covers the gathered geometry and the settings, so it must be computed before either
    // file is tried; both loads are given it.
    report.key = ComputeNavMeshKey(geometry, settings);

    // This exit comes before the file lookups, so a scene without shapes gets no mesh even if a
    // bake was shipped.
    if (geometry.TriangleCount() == 0) {
        Log::Error("navmesh: {}: the surface found no navigation shapes; the scene has no navigation", where);
        report.source = MeshSource::Failed;
        report.seconds = SecondsSince(start);
        entry.report = report;
        return;
    }

    const std::string fileName = surface->CacheFileName() + ".navmesh";
    const bool useCache = surface->useCache;
    if (useCache) {
        // A bake that does not load is passed over without an error here, and the cache folder is
        // tried next. The cacheStatus in the report describes the folder alone.
        if (auto baked = Assets::Resolve("scenes/" + fileName); baked && std::filesystem::exists(*baked)) {
            CacheLoad load = LoadNavMesh(*baked, report.key);
            if (load.status == CacheStatus::Loaded) {
                entry.mesh = std::move(load.mesh);
                report.source = MeshSource::Baked;
            }
        }
        if (!entry.mesh && !_config.cacheFolder.empty()) {
            CacheLoad load = LoadNavMesh(_config.cacheFolder / fileName, report.key);
            report.cacheStatus = load.status;
            if (load.status == CacheStatus::Loaded) {
                entry.mesh = std::move(load.mesh);
                report.source = MeshSource::Cache;
            }
        }
    }
    if (!entry.mesh) {
        const auto buildStart = std::chrono::steady_clock::now();
        entry.mesh = BuildNavMesh(geometry, settings, "navmesh: " + where);
        const double buildSeconds = SecondsSince(buildStart);
        report.source = entry.mesh ? MeshSource::Built : MeshSource::Failed;
        // With a threshold of 0.002, a bake of 0.001 s is not written. A failed write only leaves
        // cacheWritten false; the mesh is used all the same.
        if (entry.mesh && useCache && !_config.cacheFolder.empty() &&
            buildSeconds >= _config.minBuildSecondsToCache) {
            report.cacheWritten = SaveNavMesh(entry.mesh, _config.cacheFolder / fileName);
        }
    }
    if (entry.mesh) {
        CrowdSettings crowdSettings;
        // Settings of 0 or below are raised, so the crowd gets room for at least one agent and a
        // positive radius.
        crowdSettings.maxAgents = std::max(1, surface->maxAgents);
        crowdSettings.maxAgentRadius = std::max(surface->maxAgentRadius, 0.01f);
        entry.crowd = std::make_unique<Crowd>(entry.mesh, crowdSettings);
    }
    report.seconds = SecondsSince(start);
    entry.report = report;
}

std::uint32_t NavigationWorld::ChooseSurface(const NavMeshAgent& agent) const {
    auto usable = [](const Entry& e) { return e.built && e.crowd && e.crowd->IsValid() && e.surface; };
    // An explicit choice is binding: if that surface is not usable the agent gets 0 and not some
    // other surface.
    if (const NavMeshSurface* preferred = agent.PreferredSurface()) {
        const Entry* e = FindEntry(preferred->_entry);
        return e && usable(*e) ? e->id : 0;
    }
    const Scene* own = agent.GetGameObject().GetScene();
    const Scene* active = _world.ActiveScene();
    // Within a scene the oldest usable surface wins, as the list is in registration order; the
    // last resort below walks it backwards and takes the newest.
    for (const Scene* scene : {own, active}) {
        if (!scene) continue;
        for (const auto& e : _surfaces)
            if (usable(*e) && e->sceneHandle == scene->Handle()) return e->id;
    }
    for (auto it = _surfaces.rbegin(); it != _surfaces.rend(); ++it)
        if (usable(**it)) return (*it)->id;
    return 0;
}

// ---------------------------------------------------------------------------------------- queries

std::optional<MeshPoint> NavigationWorld::SamplePosition(const Vector3& position, float maxDistance,
                                                         AreaMask areas) {
    // Written as a negation so that NaN is rejected along with negative distances; 0 is allowed.
    if (!(maxDistance >= 0.0f)) return std::nullopt;
    BuildPending();
    std::optional<MeshPoint> best;
    float bestDistance = maxDistance;
    for (const auto& e : _surfaces) {
        if (!e->mesh) continue;
        // The search box: the distance limit, but never wider than it takes to cover the whole mesh.
        const Vector3 lo = e->mesh.BoundsMin(), hi = e->mesh.BoundsMax();
        // Keeps the box finite for the default infinite distance. On one axis, a mesh from 0 to 10
        // and a position of 15 give max(15, 5) + 0.5 = 15.5.
        const Vector3 cover = glm::max(glm::abs(position - lo), glm::abs(position - hi)) + Vector3(0.5f);
        const Vector3 extents = glm::min(Vector3(maxDistance), cover);
        const std::optional<MeshPoint> hit = e->mesh.FindNearestPoint(position, extents, areas);
        if (!hit) continue;
        const float distance = glm::distance(hit->position, position);
        // The search volume is a box, so a hit can lie beyond the limit: an offset of (4, 0, 4)
        // fits a limit of 5 but is about 5.66 away. Equality keeps a hit exactly at the limit, and
        // on a tie the later surface wins.
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = hit;
        }
    }
    return best;
}

// ----------------------------------------------------------------------------------------- agents

void NavigationWorld::AddLiveAgent(NavMeshAgent& agent) {
    if (agent._liveIndex >= 0) return;
    // The agent remembers its slot, so removal needs no search.
    agent._liveIndex = static_cast<int>(_liveAgents.size());
    _liveAgents.push_back(&agent);
}

void NavigationWorld::RemoveLiveAgent(NavMeshAgent& agent) {
    const int index = agent._liveIndex;
    // The slot must really hold this agent, so a stale index cannot remove another one.
    if (index < 0 || index >= static_cast<int>(_liveAgents.size()) || _liveAgents[index] != &agent) return;
    // The last agent fills the gap: removing A from A, B, C leaves C, B. If the agent is itself
    // the last, the next line writes its old index back, so the reset to -1 has to come at the
    // end.
    _liveAgents[index] = _liveAgents.back();
    _liveAgents[index]->_liveIndex = index;
    _liveAgents.pop_back();
    agent._liveIndex = -1;
}

// The order matters: surfaces are built before agents look for one, and crowds are stepped before
// agents follow them, so agents see this frame's result.
void NavigationWorld::Update() {
    BuildPending();
    // Agents whose surface went away (or that came before any surface) join one now.
    if (!_surfaces.empty())
        for (NavMeshAgent* agent : _liveAgents)
            if (!agent->BoundCrowd() && !agent->_bindFailed) agent->EnsureBound(false);

    const float dt = _world.Time().deltaTime;  // scaled: 0 while paused
    if (dt > 0.0f)
        for (const auto& e : _surfaces)
            if (e->crowd) e->crowd->Update(dt);
    // Follow also runs while paused, with a dt of 0. It must not add or remove live agents, as
    // that would invalidate this loop.
    for (NavMeshAgent* agent : _liveAgents)
        if (Crowd* crowd = agent->BoundCrowd()) agent->Follow(*crowd, dt);
}

}  // namespace Engine::Navigation
