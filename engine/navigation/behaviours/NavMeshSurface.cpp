/*
 * Lets a scene object own a navigation surface: it gathers shapes from the scene, supplies build
 * settings and asks the navigation world to do the building. The world holds the mesh, crowd and
 * build report; this behaviour keeps only _entry, the handle they are looked up by, where 0 means
 * not registered. Enabling registers the surface, starting builds it and disabling removes it,
 * after which the handle is 0 again. A finished mesh can be saved as a bake among the scene
 * assets.
 */
#include "engine/navigation/behaviours/NavMeshSurface.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Scene.h"
#include "engine/navigation/behaviours/NavShape.h"
#include "engine/navigation/behaviours/NavigationWorld.h"

#include <unordered_set>

namespace Engine::Navigation {
namespace {

// Active by its own flags and its ancestors', whether or not activation has reached it yet (the
// surface may gather while its scene is still being switched on).
bool WillBeActive(const GameObject& object) {
    // One inactive ancestor, or one already marked for destruction, rules out everything below it.
    for (const GameObject* o = &object; o; o = o->Parent())
        if (!o->ActiveSelf() || o->IsDestroyRequested()) return false;
    return true;
}

}  // namespace

const char* ToString(MeshSource source) {
    switch (source) {
        case MeshSource::None:
            return "none";
        case MeshSource::Baked:
            return "baked";
        case MeshSource::Cache:
            return "cache";
        case MeshSource::Built:
            return "built";
        case MeshSource::Failed:
            return "failed";
    }
    return "?";
}

BuildSettings NavMeshSurface::Settings() const {
    BuildSettings s;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.agentMaxSlope = agentMaxSlope;
    s.regionMinSize = regionMinSize;
    s.regionMergeSize = regionMergeSize;
    s.partition = partition;
    s.edgeMaxLength = edgeMaxLength;
    s.edgeMaxError = edgeMaxError;
    s.maxVertsPerPolygon = maxVertsPerPolygon;
    s.detailSampleDistance = detailSampleDistance;
    s.detailSampleMaxError = detailSampleMaxError;
    return s;
}

NavGeometry NavMeshSurface::CollectGeometry() const {
    std::vector<const GameObject*> roots;
    // An empty list means the whole scene. A list whose references are all null is not empty, so
    // it yields no geometry instead of falling back to the scene.
    if (!objects.empty()) {
        for (const Ref<GameObject>& o : objects)
            if (o) roots.push_back(o.Get());
    } else if (const Scene* scene = GetGameObject().GetScene()) {
        for (size_t i = 0; i < scene->RootCount(); ++i)
            roots.push_back(scene->Root(i));
    }
    NavGeometry geometry;
    // If both an object and its child are listed, the child's shapes are reached twice; the set
    // lets each shape add its triangles once.
    std::unordered_set<const NavShape*> seen;  // listed objects may nest
    for (const GameObject* root : roots) {
        for (const NavShape* shape : root->GetBehavioursInChildren<NavShape>(true)) {
            const GameObject& owner = shape->GetGameObject();
            if (!shape->Enabled() || !WillBeActive(owner)) continue;
            // The range is tested before the shift, because shifting a 32-bit value by 32 or more,
            // or by a negative count, is undefined. Layer 3 tests mask bit 8.
            if (owner.Layer() < 0 || owner.Layer() >= 32 || !(layerMask & (1u << owner.Layer()))) continue;
            if (!seen.insert(shape).second) continue;
            shape->AppendTo(geometry);
        }
    }
    return geometry;
}

std::string NavMeshSurface::CacheFileName() const {
    std::string name = cacheName;
    if (name.empty()) {
        const Scene* scene = GetGameObject().GetScene();
        name = (scene ? scene->Name() : std::string("scene")) + "-" + GetGameObject().Path();
    }
    // Replaces everything but ASCII letters, digits and a few marks, path separators included, so
    // the result is a single file name: "a/b:c" becomes "a_b_c". It works byte by byte, so a
    // character of two UTF-8 bytes becomes two underscores.
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == ' ';
        if (!plain) c = '_';
    }
    // A leading dot would make a hidden file or a relative path element; ".." becomes "_..".
    if (name.empty() || name.front() == '.') name.insert(name.begin(), '_');
    return name;
}

bool NavMeshSurface::Build() {
    NavigationWorld* world = NavigationWorld::Get();
    if (!world || !IsActiveAndEnabled()) return false;
    // Registers the surface here if OnEnable has not done so yet, since the world builds by entry.
    if (_entry == 0) _entry = world->AddSurface(*this);
    return world->BuildSurface(_entry);
}

bool NavMeshSurface::Rebuild() {
    NavigationWorld* world = NavigationWorld::Get();
    if (!world || !IsActiveAndEnabled()) return false;
    return world->RebuildSurface(*this);
}

bool NavMeshSurface::IsBuilt() const {
    const NavigationWorld* world = NavigationWorld::Find();
    // These queries do not register anything; without a world they answer with false, an empty
    // mesh, null or an empty report.
    return world && world->IsBuilt(_entry);
}

NavMesh NavMeshSurface::Mesh() const {
    const NavigationWorld* world = NavigationWorld::Find();
    return world ? world->MeshOf(_entry) : NavMesh();
}

Crowd* NavMeshSurface::GetCrowd() const {
    const NavigationWorld* world = NavigationWorld::Find();
    return world ? world->CrowdOf(_entry) : nullptr;
}

SurfaceBuildReport NavMeshSurface::LastBuild() const {
    const NavigationWorld* world = NavigationWorld::Find();
    return world ? world->ReportOf(_entry) : SurfaceBuildReport{};
}

bool NavMeshSurface::SaveBake() const {
    const NavMesh mesh = Mesh();
    if (!mesh) {
        Log::Error("navmesh: {}: nothing to save, the surface has no mesh", GetGameObject().Path());
        return false;
    }
    // Goes through SaveNavMesh, so an existing bake is replaced by a rename and the key stored in
    // the mesh travels with it.
    return SaveNavMesh(mesh, Assets::Root() / "scenes" / (CacheFileName() + ".navmesh"));
}

void NavMeshSurface::OnEnable() {
    // The check on the handle keeps a surface that Build has already registered from being added a
    // second time.
    if (NavigationWorld* world = NavigationWorld::Get(); world && _entry == 0)
        _entry = world->AddSurface(*this);
}

void NavMeshSurface::OnStart() {
    // Building waits for the start step instead of happening in OnEnable, when other objects of
    // the scene may not be switched on yet.
    if (NavigationWorld* world = NavigationWorld::Find()) world->BuildSurface(_entry);
}

void NavMeshSurface::OnDisable() {
    if (NavigationWorld* world = NavigationWorld::Find()) world->RemoveSurface(_entry);
    // Without this reset, enabling again would skip AddSurface and keep using an entry that has
    // been removed.
    _entry = 0;
}

}  // namespace Engine::Navigation

ENGINE_ENUM(Engine::Navigation::Partition, {{"Watershed", 0}, {"Monotone", 1}, {"Layers", 2}})

ENGINE_REGISTER(Engine::Navigation::NavMeshSurface) {
    using S = Engine::Navigation::NavMeshSurface;
    // These are the authored settings; _entry is left out because it has meaning only within the
    // running world.
    t.Field("layerMask", &S::layerMask)
        .Field("objects", &S::objects)
        .Field("cellSize", &S::cellSize)
        .Field("cellHeight", &S::cellHeight)
        .Field("agentRadius", &S::agentRadius)
        .Field("agentHeight", &S::agentHeight)
        .Field("agentMaxClimb", &S::agentMaxClimb)
        .Field("agentMaxSlope", &S::agentMaxSlope)
        .Field("regionMinSize", &S::regionMinSize)
        .Field("regionMergeSize", &S::regionMergeSize)
        .Field("partition", &S::partition)
        .Field("edgeMaxLength", &S::edgeMaxLength)
        .Field("edgeMaxError", &S::edgeMaxError)
        .Field("maxVertsPerPolygon", &S::maxVertsPerPolygon)
        .Field("detailSampleDistance", &S::detailSampleDistance)
        .Field("detailSampleMaxError", &S::detailSampleMaxError)
        .Count("maxAgents", &S::maxAgents)
        .Field("maxAgentRadius", &S::maxAgentRadius)
        .Field("useCache", &S::useCache)
        .Field("cacheName", &S::cacheName);
}
