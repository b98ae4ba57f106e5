/*
 * Runs path, nearest-point and raycast queries on built meshes and checks status, position and
 * area against tolerances. The first tests share the mesh from Arena(), so their expected numbers
 * follow from its dimensions: floor to 25 m, box to 3 m, and a mesh edge held back from both. The
 * last test builds two meshes of its own, with one strip marked as area 1 in two ways, and puts
 * both through the same checks. A default-constructed NavMesh stands for the empty mesh.
 */
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/tests/TestArena.h"

#include <gtest/gtest.h>

#include <functional>

namespace Engine::Navigation {
namespace {

using Testing::Arena;

TEST(NavMeshQuery, PathGoesAroundTheBox) {
    const PathResult path = Arena().FindPath({-15, 0, 0}, {15, 0, 0.5f});
    ASSERT_EQ(path.status, PathStatus::Complete);
    // Fatal on purpose: front() and back() below need a path with points in it.
    ASSERT_GE(path.points.size(), 3u) << "a straight line would cross the box";
    EXPECT_NEAR(path.points.front().x, -15.0f, 0.01f);
    EXPECT_NEAR(path.points.back().x, 15.0f, 0.01f);
    EXPECT_NEAR(path.points.back().z, 0.5f, 0.01f);
    for (size_t i = 1; i < path.points.size(); ++i) {
        // The margin makes the forbidden square 3.45 m from the centre, just inside the mesh edge
        // at about 3.6 m, so a path hugging that edge still passes.
        EXPECT_FALSE(Testing::CrossesBox(path.points[i - 1], path.points[i], 0.45f)) << "segment " << i;
    }
    // Longer than the 30 m straight line, but only by the detour round a 7 x 7 m corner.
    EXPECT_GT(path.Length(), 30.2f);
    // Round the corners (-3.6, 3.6) and (3.6, 3.6) the legs are about 11.95, 7.2 and 11.81 m,
    // together roughly 31 m.
    EXPECT_LT(path.Length(), 32.5f);
}

TEST(NavMeshQuery, PathToTheIslandIsPartialAndEndsNextToTheBox) {
    // The goal is the top of the box, which is on the mesh but not connected to the floor.
    const PathResult path = Arena().FindPath({-15, 0, 0}, {0, 2, 0});
    ASSERT_EQ(path.status, PathStatus::Partial);
    const Vector3 end = path.points.back();
    EXPECT_NEAR(end.y, 0.0f, 0.2f);
    // The larger of |x| and |z| measures distance from a square, so this accepts an end on
    // whichever side of the box, up to 4 m from its centre.
    EXPECT_LT(std::max(std::abs(end.x), std::abs(end.z)), Testing::BoxHalf + 1.0f);
}

TEST(NavMeshQuery, PathWithAnEndOffTheMeshIsInvalid) {
    EXPECT_EQ(Arena().FindPath({-15, 0, 0}, {100, 0, 100}).status, PathStatus::Invalid);
    EXPECT_TRUE(Arena().FindPath({-15, 0, 0}, {100, 0, 100}).points.empty());
    EXPECT_EQ(NavMesh().FindPath({0, 0, 0}, {1, 0, 0}).status, PathStatus::Invalid);
}

TEST(NavMeshQuery, NearestPointLiesOnTheSurfaceAndFailsFarAway) {
    const auto hovering = Arena().FindNearestPoint({7.3f, 1.2f, -4.1f});
    ASSERT_TRUE(hovering.has_value());
    // The point hovers over open floor, so x and z stay as given and only the height changes.
    EXPECT_NEAR(hovering->position.x, 7.3f, 1e-4f);
    EXPECT_NEAR(hovering->position.z, -4.1f, 1e-4f);
    EXPECT_NEAR(hovering->position.y, 0.0f, 0.2f);
    EXPECT_EQ(hovering->area, WalkableArea);

    // Inside the wall margin: pulled onto the mesh edge at x = 23.9.
    const auto nearWall = Arena().FindNearestPoint({24.4f, 0.0f, 2.0f});
    ASSERT_TRUE(nearWall.has_value());
    // The wall's inner face is at 25 - 2 * 0.25 = 24.5, and the mesh stops 0.6 m short of it.
    EXPECT_NEAR(nearWall->position.x, 23.9f, 0.3f);

    EXPECT_FALSE(Arena().FindNearestPoint({60, 0, 60}).has_value());
    EXPECT_FALSE(Arena().FindNearestPoint({5, 10, 5}).has_value()) << "10 m above is beyond the 4 m extent";
    // Same point as above, but a vertical extent of 20 m reaches the floor 10 m below.
    EXPECT_TRUE(Arena().FindNearestPoint({5, 10, 5}, {1, 20, 1}).has_value());
    EXPECT_FALSE(NavMesh().FindNearestPoint({0, 0, 0}).has_value());
}

TEST(NavMeshQuery, RaycastStopsAtTheBoxAndPassesInTheOpen) {
    const auto blocked = Arena().Raycast({-15, 0, 0}, {15, 0, 0});
    ASSERT_TRUE(blocked.has_value());
    EXPECT_TRUE(blocked->blocked);
    // The mesh edge round the box sits about 3.6 m from its centre.
    EXPECT_NEAR(blocked->position.x, -3.6f, 0.3f);
    // The ray covers 11.4 of its 30 m before the box edge, a fraction of 0.38.
    EXPECT_NEAR(blocked->fraction, (15.0f - 3.6f) / 30.0f, 0.02f);
    // The normal faces back towards the start of the ray.
    EXPECT_NEAR(blocked->normal.x, -1.0f, 0.05f);
    EXPECT_NEAR(blocked->position.y, 0.0f, 0.2f);

    // At z = 10 the line runs well clear of the box, so the ray reaches its end: fraction 1 and a
    // zero normal.
    const auto open = Arena().Raycast({-15, 0, 10}, {15, 0, 10});
    ASSERT_TRUE(open.has_value());
    EXPECT_FALSE(open->blocked);
    EXPECT_FLOAT_EQ(open->fraction, 1.0f);
    EXPECT_NEAR(open->position.x, 15.0f, 1e-3f);
    EXPECT_EQ(open->normal, Vector3(0.0f));

    EXPECT_FALSE(Arena().Raycast({80, 0, 0}, {90, 0, 0}).has_value()) << "start off the mesh";
}

// A strip x in [8, 10] across the whole arena marked as area 1, two ways.
struct StripCase {
    const char* name;
    std::function<NavGeometry()> geometry;
};

NavGeometry StripByVolume() {
    NavGeometry g = Testing::ArenaGeometry();
    // The box reaches above and below the floor's top at y = 0 and 5 m past the floor at both
    // ends, so the strip leaves no gap to slip through.
    g.AddAreaBox({8, -1, -30}, {10, 1, 30}, 1);
    return g;
}

// Replaces the single floor slab with three that meet at x = 8 and x = 10, the middle one carrying
// area 1.
NavGeometry StripByTriangles() {
    NavGeometry g;
    const float h = Testing::ArenaHalf;
    g.AddBox({-8.5f, -0.1f, 0}, {16.5f, 0.1f, h});                     // x -25..8
    g.AddBox({9, -0.1f, 0}, {1, 0.1f, h}, Quaternion(1, 0, 0, 0), 1);  // x 8..10
    g.AddBox({17.5f, -0.1f, 0}, {7.5f, 0.1f, h});                      // x 10..25
    // Relies on ArenaGeometry adding the floor first, since the 36 indices skipped are 12
    // triangles of 3.
    const NavGeometry arena = Testing::ArenaGeometry();
    // Walls and the box from the arena (everything after its floor's 12 triangles).
    std::vector<std::uint32_t> rest(arena.indices.begin() + 36, arena.indices.end());
    // The kept indices still count from the start of the arena's vertex array, so the whole array
    // goes in, the floor's vertices included.
    g.AddTriangles(arena.vertices, rest);
    return g;
}

TEST(NavMeshQuery, AreaMaskKeepsQueriesOffAnArea) {
    const StripCase cases[] = {{"volume", StripByVolume}, {"triangles", StripByTriangles}};
    for (const StripCase& c : cases) {
        const NavMesh mesh = BuildNavMesh(c.geometry());
        ASSERT_TRUE(mesh.IsValid()) << c.name;
        const AreaMask walkableOnly = AreaBit(WalkableArea);

        const auto onStrip = mesh.FindNearestPoint({9, 0, -15}, {0.5f, 1, 0.5f});
        ASSERT_TRUE(onStrip.has_value()) << c.name;
        EXPECT_EQ(onStrip->area, 1) << c.name;
        // An extent of 0.5 stays inside the strip; 2.5 reaches past both its edges, so the masked
        // search has ordinary floor to find.
        const auto beside = mesh.FindNearestPoint({9, 0, -15}, {2.5f, 1, 0.5f}, walkableOnly);
        ASSERT_TRUE(beside.has_value()) << c.name;
        EXPECT_EQ(beside->area, WalkableArea) << c.name;
        EXPECT_TRUE(beside->position.x <= 8.05f || beside->position.x >= 9.95f)
            << c.name << " " << beside->position.x;
        EXPECT_FALSE(mesh.FindNearestPoint({9, 0, -15}, {0.5f, 1, 0.5f}, walkableOnly).has_value()) << c.name;

        EXPECT_EQ(mesh.FindPath({5, 0, -15}, {15, 0, -15}).status, PathStatus::Complete) << c.name;
        // The strip spans the floor from wall to wall, so without area 1 there is no way round and
        // the path ends on the near side.
        const PathResult blocked = mesh.FindPath({5, 0, -15}, {15, 0, -15}, walkableOnly);
        EXPECT_EQ(blocked.status, PathStatus::Partial) << c.name;
        ASSERT_FALSE(blocked.points.empty()) << c.name;
        EXPECT_LE(blocked.points.back().x, 8.05f) << c.name;

        const DebugMesh debug = mesh.ExportDebugMesh();
        int stripTriangles = 0;
        for (size_t t = 0; t < debug.areas.size(); ++t) {
            if (debug.areas[t] != 1) continue;
            ++stripTriangles;
            for (int k = 0; k < 3; ++k) {
                // Triangle t owns indices 3t to 3t + 2, while areas holds one entry per triangle.
                const float x = debug.vertices[debug.indices[t * 3 + static_cast<size_t>(k)]].x;
                EXPECT_TRUE(x > 7.6f && x < 10.4f) << c.name << " strip vertex at x " << x;
            }
        }
        EXPECT_GT(stripTriangles, 0) << c.name;

        const auto ray = mesh.Raycast({5, 0, -15}, {15, 0, -15}, walkableOnly);
        ASSERT_TRUE(ray.has_value()) << c.name;
        EXPECT_TRUE(ray->blocked) << c.name;
        // Coming from x = 5, the ray meets the excluded area at the strip's near edge, as if it
        // were a wall.
        EXPECT_NEAR(ray->position.x, 8.0f, 0.35f) << c.name;
    }
}

}  // namespace
}  // namespace Engine::Navigation
