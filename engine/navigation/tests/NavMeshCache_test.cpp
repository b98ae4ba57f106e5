/*
 * Checks that a navigation mesh survives being turned into bytes and files, and that a cache which
 * no longer fits is refused. The key passed to a load stands for the current scene: bytes made
 * under another key come back Stale, damaged ones Corrupt, and an absent file is Missing.
 * LoadOrBuildNavMesh goes a step further: when the cache is missing or stale it builds the mesh
 * and writes the file anew. The file tests use a fixture with a temporary folder.
 */
#include "engine/navigation/NavMeshCache.h"
#include "engine/core/Log.h"
#include "engine/navigation/tests/TestArena.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

namespace Engine::Navigation {
namespace {

using Testing::Arena;

// Points are compared exactly, so both meshes must lead the search to the very same corners. The
// first goal lies 0.5 m off the axis, which makes one way round the box shorter and leaves no tie;
// the last is on the box top and cannot be reached.
void ExpectSamePaths(const NavMesh& a, const NavMesh& b) {
    const std::pair<Vector3, Vector3> trips[] = {
        {{-15, 0, 0}, {15, 0, 0.5f}}, {{-20, 0, -20}, {20, 0, 18}}, {{5, 0, 5}, {0, 2, 0}}};
    for (const auto& [from, to] : trips) {
        const PathResult pa = a.FindPath(from, to), pb = b.FindPath(from, to);
        EXPECT_EQ(pa.status, pb.status);
        EXPECT_EQ(pa.points, pb.points);
    }
}

TEST(NavMeshCache, RoundTripGivesTheSameMeshAndTheSameBytes) {
    const std::vector<std::uint8_t> bytes = SerializeNavMesh(Arena());
    ASSERT_GT(bytes.size(), 32u);
    const CacheLoad load = DeserializeNavMesh(bytes, Arena().Key());
    ASSERT_EQ(load.status, CacheStatus::Loaded);
    ASSERT_TRUE(load.mesh.IsValid());
    EXPECT_EQ(load.mesh.Key(), Arena().Key());
    EXPECT_EQ(load.mesh.PolygonCount(), Arena().PolygonCount());
    EXPECT_EQ(SerializeNavMesh(load.mesh), bytes);
    ExpectSamePaths(Arena(), load.mesh);
}

TEST(NavMeshCache, EmptyMeshSerialisesToNothing) {
    EXPECT_TRUE(SerializeNavMesh(NavMesh()).empty());
}

// The bytes are intact and only the key differs, as after an edit of the scene. No mesh comes
// back, so a caller cannot go on using an outdated one by accident.
TEST(NavMeshCache, StaleKeyIsRejected) {
    const std::vector<std::uint8_t> bytes = SerializeNavMesh(Arena());
    NavGeometry moved = Testing::ArenaGeometry();
    moved.AddBox({10, 0.5f, 10}, {1, 0.5f, 1});
    const std::uint64_t sceneKey = ComputeNavMeshKey(moved, Testing::ArenaSettings());
    Log::Capture capture;
    const CacheLoad load = DeserializeNavMesh(bytes, sceneKey);
    EXPECT_EQ(load.status, CacheStatus::Stale);
    EXPECT_FALSE(load.mesh.IsValid());
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "stale"));
}

struct Damage {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    CacheStatus expected;
};

TEST(NavMeshCache, BrokenBytesAreRejectedWithOneError) {
    const std::vector<std::uint8_t> good = SerializeNavMesh(Arena());
    // The fixed seed gives the same noise in every run. The noise is as long as a good cache, so
    // its size alone cannot give it away.
    std::mt19937 rng(7);
    std::vector<std::uint8_t> noise(good.size());
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(rng());
    // The flipped byte leaves the length as it was and lies in the middle of the data, so only a
    // check over the contents can find it. Another format version counts as Stale instead: such a
    // file is outdated, not damaged.
    const Damage cases[] = {
        {"empty", [](auto& b) { b.clear(); }, CacheStatus::Corrupt},
        {"random noise", [&](auto& b) { b = noise; }, CacheStatus::Corrupt},
        {"truncated", [](auto& b) { b.resize(b.size() - 10); }, CacheStatus::Corrupt},
        {"header only", [](auto& b) { b.resize(32); }, CacheStatus::Corrupt},
        {"one byte flipped in the mesh", [](auto& b) { b[b.size() / 2] ^= 0x40; }, CacheStatus::Corrupt},
        {"trailing junk", [](auto& b) { b.push_back(0); }, CacheStatus::Corrupt},
        {"other format version", [](auto& b) { b[4] = 99; }, CacheStatus::Stale},
    };
    for (const Damage& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.apply(bytes);
        Log::Capture capture;
        const CacheLoad load = DeserializeNavMesh(bytes, Arena().Key());
        EXPECT_EQ(load.status, c.expected) << c.name;
        EXPECT_FALSE(load.mesh.IsValid()) << c.name;
        EXPECT_EQ(capture.Count(Log::Level::Error), 1u) << c.name;
    }
}

class NavMeshCacheFile : public ::testing::Test {
protected:
    // Has to stay declared before _dir, which is initialised from it. The fixture is constructed
    // anew for each test.
    Engine::Testing::TempFolder _folder{"navmesh-cache"};
    // Not made yet: saving makes it.
    const std::filesystem::path _dir = _folder / "cache";
};

TEST_F(NavMeshCacheFile, SaveThenLoad) {
    const auto file = _dir / "arena.navmesh";
    ASSERT_TRUE(SaveNavMesh(Arena(), file));
    const CacheLoad load = LoadNavMesh(file, Arena().Key());
    ASSERT_EQ(load.status, CacheStatus::Loaded);
    ExpectSamePaths(Arena(), load.mesh);
    for (const auto& entry : std::filesystem::directory_iterator(_dir))
        EXPECT_EQ(entry.path().filename(), "arena.navmesh") << "no temporary file stays behind";
}

// Neither the file nor its folder exists here. That is the normal state before the first save,
// hence a status of its own and no error.
TEST_F(NavMeshCacheFile, MissingFileIsReportedWithoutAnError) {
    Log::Capture capture;
    EXPECT_EQ(LoadNavMesh(_dir / "none.navmesh", 1).status, CacheStatus::Missing);
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
}

TEST_F(NavMeshCacheFile, GarbageFileIsRejectedNamingTheFile) {
    const auto file = _dir / "garbage.navmesh";
    std::filesystem::create_directories(_dir);
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the load reads it.
    std::ofstream(file, std::ios::binary) << "this is not a navigation mesh at all, not even close";
    Log::Capture capture;
    EXPECT_EQ(LoadNavMesh(file, Arena().Key()).status, CacheStatus::Corrupt);
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "garbage.navmesh"));
}

// The status tells how the cache was found, not whether there is a mesh: Missing and Stale both
// arrive with a valid, freshly built one.
TEST_F(NavMeshCacheFile, LoadOrBuildRebuildsOnlyWhenTheSceneChanged) {
    const auto file = _dir / "scene.navmesh";
    const NavGeometry geometry = Testing::ArenaGeometry();
    const BuildSettings settings = Testing::ArenaSettings();

    const CacheLoad first = LoadOrBuildNavMesh(file, geometry, settings);
    EXPECT_EQ(first.status, CacheStatus::Missing);
    ASSERT_TRUE(first.mesh.IsValid());
    ASSERT_TRUE(std::filesystem::exists(file));

    const CacheLoad second = LoadOrBuildNavMesh(file, geometry, settings);
    EXPECT_EQ(second.status, CacheStatus::Loaded);
    ExpectSamePaths(first.mesh, second.mesh);

    NavGeometry changed = geometry;
    // The box covers -12 to -8 in x and z and rises to 2 m, so a search of 0.5 m around its foot
    // finds neither floor nor top.
    changed.AddBox({-10, 1, -10}, {2, 1, 2});
    Log::Capture capture;
    const CacheLoad third = LoadOrBuildNavMesh(file, changed, settings);
    EXPECT_EQ(third.status, CacheStatus::Stale);
    ASSERT_TRUE(third.mesh.IsValid());
    EXPECT_EQ(third.mesh.Key(), ComputeNavMeshKey(changed, settings));
    // The new obstacle is in the rebuilt mesh, and the rewritten cache now matches.
    EXPECT_FALSE(third.mesh.FindNearestPoint({-10, 0, -10}, {0.5f, 0.5f, 0.5f}).has_value());
    EXPECT_EQ(LoadNavMesh(file, ComputeNavMeshKey(changed, settings)).status, CacheStatus::Loaded);
}

TEST_F(NavMeshCacheFile, WritersSavingTheSameFileAtOnceNeverLeaveItBroken) {
    // Two meshes of different sizes, so an interleaved write could never pass for either.
    const NavMesh pillars = BuildNavMesh(Testing::PillarFieldGeometry(), Testing::ArenaSettings());
    ASSERT_TRUE(pillars.IsValid());
    const std::vector<std::uint8_t> expected[] = {SerializeNavMesh(Arena()), SerializeNavMesh(pillars)};
    ASSERT_NE(expected[0].size(), expected[1].size());
    const auto file = _dir / "shared.navmesh";
    // Opens a stream of its own on each call, so both writers can use it at once. A file that
    // cannot be opened reads as empty and counts as broken.
    auto readBack = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    };
    std::atomic<int> failedSaves = 0, brokenReads = 0;
    // Each writer reads right after its own save, so the file must hold one of the two meshes
    // whole, though perhaps the other writer's. Both threads together make 300 saves and 300
    // reads, and the counters are atomic because they share them.
    auto writer = [&](const NavMesh& mesh) {
        for (int i = 0; i < 150; ++i) {
            if (!SaveNavMesh(mesh, file)) ++failedSaves;
            const std::vector<std::uint8_t> now = readBack();
            if (now != expected[0] && now != expected[1]) ++brokenReads;
        }
    };
    { std::jthread a(writer, std::cref(Arena())), b(writer, std::cref(pillars)); }
    // Both threads are joined when the block above closes, so the counts are final here.
    EXPECT_EQ(failedSaves, 0);
    EXPECT_EQ(brokenReads, 0);
    std::vector<std::string> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(_dir))
        if (entry.path() != file) leftovers.push_back(entry.path().filename().string());
    EXPECT_TRUE(leftovers.empty()) << "temporary files left: " << leftovers.size();
}

}  // namespace
}  // namespace Engine::Navigation
