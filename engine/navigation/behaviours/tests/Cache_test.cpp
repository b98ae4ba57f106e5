/*
 * Follows a surface's mesh through its three sources: a bake beside the scene, a file in the cache
 * folder, and a fresh build. Tests load the same scene text repeatedly and read the surface's
 * build report to see which source was used and whether a file was written. A key that depends on
 * the geometry decides whether a stored file still fits. Files that are stale or damaged must be
 * named in one error and replaced by a build, so a bad file never stops a scene from loading.
 */
#include "engine/core/Assets.h"
#include "engine/navigation/behaviours/tests/NavScene.h"

#include <fstream>

namespace Engine::Navigation {
namespace {

using namespace Testing;

// The fixture sets the minimum build time for caching to zero, so even these tiny scenes write a
// file unless a test changes that.
class CacheTest : public NavSceneTest {
protected:
    // Loads the scene, runs its start and unloads it again; returns what its surface reported.
    SurfaceBuildReport LoadOnce(const std::string& json, NavMesh* meshOut = nullptr) {
        Scene* scene = Load(json);
        // The surface gets its mesh when the scene starts, which happens in this frame.
        _world->Frame();
        const auto* surface = Find<NavMeshSurface>(scene, "Navigation");
        // Report and mesh are copied out, because the surface is gone after the unload below.
        // Without a surface the report is a default one.
        const SurfaceBuildReport report = surface ? surface->LastBuild() : SurfaceBuildReport{};
        if (meshOut && surface) *meshOut = surface->Mesh();
        _world->UnloadSceneAsync(scene);
        // Completes the unload, so the next load under the same name does not meet the old scene.
        _world->Frame();
        return report;
    }
    // The default file name joins the scene's name and the name of the surface's object, so loads
    // under the default name "Arena" share this file, whatever their geometry.
    std::filesystem::path CacheFile() const { return _cache.Path() / "Arena-Navigation.navmesh"; }
};

// Three cases in a row: no file, a matching file, and a file made from other geometry.
TEST_F(CacheTest, SecondLoadUsesTheCacheAndChangedGeometryRebuildsIt) {
    NavMesh first, second;
    const SurfaceBuildReport built = LoadOnce(ArenaScene(), &first);
    EXPECT_EQ(built.source, MeshSource::Built);
    EXPECT_EQ(built.cacheStatus, CacheStatus::Missing);
    EXPECT_TRUE(built.cacheWritten);
    ASSERT_TRUE(std::filesystem::exists(CacheFile()));

    const SurfaceBuildReport cached = LoadOnce(ArenaScene(), &second);
    EXPECT_EQ(cached.source, MeshSource::Cache);
    EXPECT_EQ(cached.cacheStatus, CacheStatus::Loaded);
    EXPECT_FALSE(cached.cacheWritten);
    EXPECT_EQ(cached.key, built.key);
    // Polygon count and path length are compared exactly: a mesh read from disk must behave like
    // the one it was written from.
    EXPECT_EQ(second.PolygonCount(), first.PolygonCount());
    EXPECT_EQ(second.FindPath({-15, 0, 0}, {15, 0, 0}).Length(),
              first.FindPath({-15, 0, 0}, {15, 0, 0}).Length());

    // The box moved: the key changes, the stale file is rebuilt and rewritten.
    Log::Capture log;
    NavMesh moved;
    // The scene is still called "Arena", so it finds the old file and has to reject it by its key.
    const std::string movedScene = SceneOf({Surface(), Floor(), Obstacle("[8, 1, 0]")});
    const SurfaceBuildReport rebuilt = LoadOnce(movedScene, &moved);
    EXPECT_EQ(log.Count(Log::Level::Error), 1u) << "the stale file is named once";
    EXPECT_EQ(rebuilt.source, MeshSource::Built);
    EXPECT_EQ(rebuilt.cacheStatus, CacheStatus::Stale);
    EXPECT_TRUE(rebuilt.cacheWritten);
    EXPECT_NE(rebuilt.key, built.key);
    // The box used to cover 3 m each way round the origin, so a hit within half a metre is
    // possible only on the new mesh.
    const auto nearOld = moved.FindNearestPoint({0, 0, 0}, {0.5f, 1, 0.5f});
    ASSERT_TRUE(nearOld.has_value()) << "where the box stood is floor now";
    EXPECT_LT(Horizontal(nearOld->position, {0, 0, 0}), 0.2f);
    // A further load shows that the rewritten file fits the moved box.
    EXPECT_EQ(LoadOnce(movedScene).source, MeshSource::Cache);
}

// Damages the file in two ways, one changed byte and then a wholly foreign content; both must be
// reported as Corrupt, not as Stale.
TEST_F(CacheTest, BrokenCacheIsRejectedWithOneErrorAndRebuilt) {
    const SurfaceBuildReport built = LoadOnce(ArenaScene());
    ASSERT_TRUE(std::filesystem::exists(CacheFile()));
    // Damage one byte in the middle of the mesh data.
    {
        // Opened for reading and writing, so the file is not truncated and keeps its size; only
        // its content can give the damage away. The enclosing block closes the stream before the
        // next load reads the file.
        std::fstream file(CacheFile(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(std::filesystem::file_size(CacheFile()) / 2));
        file.put('\x5a');
    }
    Log::Capture log;
    const SurfaceBuildReport rebuilt = LoadOnce(ArenaScene());
    EXPECT_EQ(log.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(log.Contains(Log::Level::Error, CacheFile().string()));
    EXPECT_EQ(rebuilt.source, MeshSource::Built);
    EXPECT_EQ(rebuilt.cacheStatus, CacheStatus::Corrupt);
    // The key comes from the scene, not from the damaged file, so it is the same as before.
    EXPECT_EQ(rebuilt.key, built.key);
    EXPECT_TRUE(rebuilt.cacheWritten);
    log.Clear();
    EXPECT_EQ(LoadOnce(ArenaScene()).source, MeshSource::Cache) << "the rewritten file is good again";
    EXPECT_EQ(log.Count(Log::Level::Error), 0u);

    // The temporary stream closes at the end of the statement, leaving a file of ten characters.
    std::ofstream(CacheFile(), std::ios::trunc) << "not a mesh";
    log.Clear();
    EXPECT_EQ(LoadOnce(ArenaScene()).cacheStatus, CacheStatus::Corrupt);
    EXPECT_EQ(log.Count(Log::Level::Error), 1u);
}

// Covers two separate reasons for not writing: a build below the time threshold, and a surface
// that opts out.
TEST_F(CacheTest, QuickBuildsAndSurfacesWithoutCacheWriteNothing) {
    // Installing again replaces the fixture's settings; no bake of this scene takes 1000 seconds,
    // so none is worth caching.
    NavigationWorld::Install(*_world, {.cacheFolder = _cache.Path(), .minBuildSecondsToCache = 1000.0});
    const SurfaceBuildReport quick = LoadOnce(ArenaScene());
    EXPECT_EQ(quick.source, MeshSource::Built);
    EXPECT_FALSE(quick.cacheWritten);
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));

    // The threshold goes back to zero, so from here on only the surface's own flag can prevent the
    // write.
    NavigationWorld::Install(*_world, {.cacheFolder = _cache.Path(), .minBuildSecondsToCache = 0.0});
    const std::string uncached = SceneOf({Surface(R"("useCache": false)"), Floor(), Obstacle()});
    EXPECT_FALSE(LoadOnce(uncached).cacheWritten);
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
    // A good file is there now, and still not read.
    LoadOnce(ArenaScene());
    ASSERT_TRUE(std::filesystem::exists(CacheFile()));
    // The file on disk was made from the same geometry, so only "useCache" can be the reason for
    // building.
    EXPECT_EQ(LoadOnce(uncached).source, MeshSource::Built);
}

// Surfaces in one scene must not overwrite each other's files; the second one replaces the default
// name with its "cacheName".
TEST_F(CacheTest, TwoSurfacesOfASceneKeepTheirOwnFiles) {
    const std::string scene = SceneOf({Surface(), R"({"name": "Big", "behaviours": [{"type":
        "Engine::Navigation::NavMeshSurface", "agentRadius": 1.5, "cacheName": "arena big agents"}]})",
                                       Floor(), Obstacle()});
    Scene* loaded = Load(scene);
    _world->Frame();
    EXPECT_TRUE(std::filesystem::exists(CacheFile()));
    EXPECT_TRUE(std::filesystem::exists(_cache.Path() / "arena big agents.navmesh"));
    const NavMesh small = Find<NavMeshSurface>(loaded, "Navigation")->Mesh();
    const NavMesh big = Find<NavMeshSurface>(loaded, "Big")->Mesh();
    // Wider clearance round the box for the big agents.
    const float smallGap = std::abs(small.FindNearestPoint({-3.2f, 0, 0}, {2, 1, 0.5f})->position.x);
    // The search covers x from -5.2 to -1.2, across the box's side at -3. With radii of 0.5 and
    // 1.5 the nearest floor lies near 3.5 and 4.5, a difference of about 1 m; 0.7 leaves room for
    // cell rounding.
    const float bigGap = std::abs(big.FindNearestPoint({-3.2f, 0, 0}, {2, 1, 0.5f})->position.x);
    EXPECT_GT(bigGap, smallGap + 0.7f);
    _world->UnloadSceneAsync(loaded);
    _world->Frame();
    loaded = Load(scene);
    _world->Frame();
    // If both surfaces shared one file, the second load would find a key that does not fit at
    // least one of them.
    EXPECT_EQ(Find<NavMeshSurface>(loaded, "Navigation")->LastBuild().source, MeshSource::Cache);
    EXPECT_EQ(Find<NavMeshSurface>(loaded, "Big")->LastBuild().source, MeshSource::Cache);
}

// Bakes go beside the scene file, in the assets folder.
class BakeTest : public CacheTest {
protected:
    // The base set-up runs first; the "scenes" folder that SaveBake writes into is then added to
    // the assets.
    void SetUp() override {
        CacheTest::SetUp();
        std::filesystem::create_directories(_assets / "scenes");
    }
};

// The bake comes before the cache, but a stale bake must not block the way to the cache.
TEST_F(BakeTest, BakeSavedBesideTheSceneIsLoadedFirst) {
    Scene* scene = Load(ArenaScene());
    _world->Frame();
    ASSERT_TRUE(Find<NavMeshSurface>(scene, "Navigation")->SaveBake());
    EXPECT_TRUE(std::filesystem::exists(_assets / "scenes" / "Arena-Navigation.navmesh"));
    _world->UnloadSceneAsync(scene);
    _world->Frame();
    // With the cache file gone, only the bake can spare the next load a build.
    std::filesystem::remove(CacheFile());

    const SurfaceBuildReport baked = LoadOnce(ArenaScene());
    EXPECT_EQ(baked.source, MeshSource::Baked);
    EXPECT_FALSE(std::filesystem::exists(CacheFile())) << "nothing to cache when the bake matched";

    // The shipped bake is out of date: one error naming it, then the scene is baked and cached as usual.
    Log::Capture log;
    const std::string moved = SceneOf({Surface(), Floor(), Obstacle("[-8, 1, 0]")});
    const SurfaceBuildReport stale = LoadOnce(moved);
    EXPECT_EQ(stale.source, MeshSource::Built);
    EXPECT_EQ(log.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Arena-Navigation.navmesh: stale"));
    // The stale bake is still there, yet the second load takes the mesh cached by the first and
    // does not build again.
    EXPECT_EQ(LoadOnce(moved).source, MeshSource::Cache);
}

// The surface has no shapes, so nothing was built; saving reports failure and logs it.
TEST_F(BakeTest, SavingWithoutAMeshFails) {
    Log::Capture log;
    Scene* scene = Load(SceneOf({Surface()}));
    _world->Frame();
    EXPECT_FALSE(Find<NavMeshSurface>(scene, "Navigation")->SaveBake());
    EXPECT_TRUE(log.Contains(Log::Level::Error, "nothing to save"));
}

}  // namespace
}  // namespace Engine::Navigation
