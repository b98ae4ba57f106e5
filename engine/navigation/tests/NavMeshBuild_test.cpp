/*
 * Builds navigation meshes from geometry and settings and checks which surfaces become walkable,
 * which input is refused and what changes the mesh key. The shared arena, a walled floor with a
 * box in the middle, is the good case; the tables of broken and changed input copy it and alter
 * one thing per row. The last part uses small scenes of its own, a floor with a ramp, a step or a
 * low ceiling, and asks FindPath whether the far side can be reached. A refused build shows as an
 * invalid mesh and a logged error.
 */
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/tests/TestArena.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace Engine::Navigation {
namespace {

using Testing::Arena;
using Testing::ArenaGeometry;
using Testing::ArenaSettings;

TEST(NavMeshBuild, ArenaBuildsOneConnectedFloorAndTheBoxTopIsland) {
    const NavMesh& mesh = Arena();
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_GT(mesh.PolygonCount(), 4);
    EXPECT_EQ(mesh.Key(), ComputeNavMeshKey(ArenaGeometry(), ArenaSettings()));
    // The mesh spans the baked geometry.
    EXPECT_NEAR(mesh.BoundsMin().x, -Testing::ArenaHalf, 1e-4f);
    EXPECT_NEAR(mesh.BoundsMax().z, Testing::ArenaHalf, 1e-4f);

    // The search reaches no more than 0.5 m from y = 2.2, so the floor at 0 cannot be what is
    // found: a hit has to be the box top.
    const auto top = mesh.FindNearestPoint({0.0f, 2.2f, 0.0f}, {0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(top.has_value());
    EXPECT_NEAR(top->position.y, Testing::BoxHeight, 0.25f);
    // Wall tops (0.5 m wide) are narrower than the agent and must not become walkable.
    EXPECT_FALSE(mesh.FindNearestPoint({24.75f, 3.0f, 0.0f}, {0.3f, 0.5f, 0.3f}).has_value());
}

// Sorts the triangles by the mean height of their corners and sums their areas, each half the
// length of the cross product of two edges. The floor should come to 2284.84 - 51.84 = 2233 square
// metres, and the 45 allowed is about 2 percent of that.
TEST(NavMeshBuild, DebugMeshCoversTheWalkableSurface) {
    const DebugMesh debug = Arena().ExportDebugMesh();
    ASSERT_FALSE(debug.indices.empty());
    ASSERT_EQ(debug.indices.size() % 3, 0u);
    ASSERT_EQ(debug.areas.size(), debug.indices.size() / 3);
    float floorArea = 0.0f, topArea = 0.0f;
    for (size_t t = 0; t < debug.areas.size(); ++t) {
        const Vector3 a = debug.vertices[debug.indices[t * 3]];
        const Vector3 b = debug.vertices[debug.indices[t * 3 + 1]];
        const Vector3 c = debug.vertices[debug.indices[t * 3 + 2]];
        const float area = 0.5f * glm::length(glm::cross(b - a, c - a));
        const float y = (a.y + b.y + c.y) / 3.0f;
        if (std::abs(y) < 0.3f) {
            floorArea += area;
        } else if (std::abs(y - Testing::BoxHeight) < 0.3f) {
            topArea += area;
        } else {
            ADD_FAILURE() << "triangle " << t << " at height " << y << " is neither floor nor box top";
        }
        EXPECT_EQ(debug.areas[t], WalkableArea);
    }
    // Erosion is 0.6 m (two cells): floor 47.8 x 47.8 minus the box grown to 7.2 x 7.2. The box top
    // also loses its ledge cells: 6 m less 2 x (0.6 + 0.15..0.3), so 4.2..4.5 m square.
    EXPECT_NEAR(floorArea, 47.8f * 47.8f - 7.2f * 7.2f, 45.0f);
    // 4.2 to 4.5 m square is 17.64 to 20.25 square metres; the bounds of 16.81 and 23.04 leave
    // room on both sides.
    EXPECT_GT(topArea, 4.1f * 4.1f);
    EXPECT_LT(topArea, 4.8f * 4.8f);
}

// Winding decides which side is up. For corners 0, 1, 2 the edges from corner 0 are (0, 0, 10) and
// (10, 0, 10), and their cross product is (0, 100, 0), so the normal points up. The second index
// list swaps two corners of each triangle, which turns the normal down.
TEST(NavMeshBuild, FloorFacingDownIsNotWalkable) {
    const std::vector<Vector3> quad = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    NavGeometry up, down;
    up.AddTriangles(quad, std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    down.AddTriangles(quad, std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
    EXPECT_TRUE(BuildNavMesh(up).IsValid());
    Log::Capture capture;
    EXPECT_FALSE(BuildNavMesh(down).IsValid());
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "no walkable surface"));
}

// Negating x turns the cross product of the first triangle from +100 to -100 in y, so the floor
// would face down if AddMesh kept the winding. The quad is symmetric about x = 0, so the origin
// lies on it after mirroring too.
TEST(NavMeshBuild, MirroringTransformKeepsFloorsFacingUp) {
    const std::vector<Vector3> quad = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    NavGeometry g;
    g.AddMesh(quad, std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3},
              glm::scale(Matrix4(1.0f), Vector3(-1, 1, 1)));
    const NavMesh mesh = BuildNavMesh(g);
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_TRUE(mesh.FindNearestPoint({0, 0, 0}, {0.5f, 0.5f, 0.5f}).has_value());
}

TEST(NavMeshBuild, PartitionsAllGiveAUsableMesh) {
    for (Partition p : {Partition::Watershed, Partition::Monotone, Partition::Layers}) {
        BuildSettings s = ArenaSettings();
        s.partition = p;
        const NavMesh mesh = BuildNavMesh(ArenaGeometry(), s);
        ASSERT_TRUE(mesh.IsValid()) << static_cast<int>(p);
        EXPECT_EQ(mesh.FindPath({-15, 0, 0}, {15, 0, 0}).status, PathStatus::Complete) << static_cast<int>(p);
    }
}

// One row of the broken input table: spoil damages a copy of the arena input in place, and message
// is a piece of the error the build must log for it.
struct BadInput {
    const char* name;
    std::function<void(NavGeometry&, BuildSettings&)> spoil;
    const char* message;
};

TEST(NavMeshBuild, BrokenInputLogsOneErrorAndGivesAnEmptyMesh) {
    // The post and the single point empty g first, because the arena's own triangles would widen
    // the bounds and hide the fault. Other rows leave the rest of the arena as it was, so the one
    // change is all the build can object to. In the row with too many cells, 49 m of floor at 0.01
    // m makes 4900 cells a side, some 24 million in all.
    const BadInput cases[] = {
        {"no triangles", [](NavGeometry& g, BuildSettings&) { g = {}; }, "no triangles"},
        {"index out of range", [](NavGeometry& g, BuildSettings&) { g.indices[4] = 9999; }, "out of range"},
        {"ragged indices", [](NavGeometry& g, BuildSettings&) { g.indices.pop_back(); }, "multiple of 3"},
        {"missing areas", [](NavGeometry& g, BuildSettings&) { g.areas.pop_back(); }, "triangle areas"},
        {"bad area id", [](NavGeometry& g, BuildSettings&) { g.areas[0] = 40; }, "has area 40"},
        {"nan vertex", [](NavGeometry& g, BuildSettings&) { g.vertices[2].y = std::nanf(""); }, "not finite"},
        {"zero cell size", [](NavGeometry&, BuildSettings& s) { s.cellSize = 0; }, "cell size"},
        {"slope 90", [](NavGeometry&, BuildSettings& s) { s.agentMaxSlope = 90; }, "slope"},
        {"too many cells", [](NavGeometry&, BuildSettings& s) { s.cellSize = 0.01f; }, "too many"},
        {"thin volume",
         [](NavGeometry& g, BuildSettings&) {
             g.volumes.push_back({{{0, 0}, {1, 1}}, 0, 1, 1});
         },
         "fewer than 3"},
        // Shapes the grid cannot hold: thinner than a cell, or so far out that the cell count overflows.
        {"post thinner than a cell",
         [](NavGeometry& g, BuildSettings&) {
             g = {};
             // 0.1 m across in x, less than the arena's 0.3 m cell, though 10 m long in z: one
             // narrow axis is enough to be refused.
             g.AddBox({0, 1, 0}, {0.05f, 1, 5});
         },
         "narrower than one cell"},
        {"single point",
         [](NavGeometry& g, BuildSettings&) {
             g = {};
             g.AddTriangles(std::vector<Vector3>{{3, 0, 3}, {3, 0, 3}, {3, 0, 3}},
                            std::vector<std::uint32_t>{0, 1, 2});
         },
         "narrower than one cell"},
        {"corner far out", [](NavGeometry& g, BuildSettings&) { g.vertices[5].x = 1e30f; }, "world bound"},
        {"corner at the float limit", [](NavGeometry& g, BuildSettings&) { g.vertices[0].z = -3e38f; },
         "world bound"},
        {"floor a million metres wide",
         [](NavGeometry& g, BuildSettings&) {
             g.AddBox({0, -1, 0}, {5e5f, 0.1f, 5e5f});
         },
         "world bound"},
        {"volume far out",
         [](NavGeometry& g, BuildSettings&) {
             g.volumes.push_back({{{0, 0}, {1e12f, 0}, {0, 1}}, 0, 1, 1});
         },
         "world bound"},
        {"volume upside down",
         [](NavGeometry& g, BuildSettings&) {
             // Bottom 2 over top 1, with a good outline of three points, so only the height check
             // can object.
             g.volumes.push_back({{{0, 0}, {1, 0}, {0, 1}}, 2, 1, 1});
         },
         "bottom not above its top"},
        {"infinite cell size",
         [](NavGeometry&, BuildSettings& s) { s.cellSize = std::numeric_limits<float>::infinity(); },
         "cell size"},
        {"nan cell height", [](NavGeometry&, BuildSettings& s) { s.cellHeight = std::nanf(""); },
         "cell size"},
        {"cells too small for the agent", [](NavGeometry&, BuildSettings& s) { s.cellHeight = 1e-30f; },
         "cell heights"},
        {"agent radius overflowing the cells", [](NavGeometry&, BuildSettings& s) { s.agentRadius = 1e30f; },
         "agent radius"},
        {"nan edge length", [](NavGeometry&, BuildSettings& s) { s.edgeMaxLength = std::nanf(""); },
         "edge max length"},
        {"region size overflowing", [](NavGeometry&, BuildSettings& s) { s.regionMinSize = 1e20f; },
         "region sizes"},
        {"negative detail error", [](NavGeometry&, BuildSettings& s) { s.detailSampleMaxError = -1; },
         "detail sampling"},
    };
    for (const BadInput& c : cases) {
        // Fresh copies for each row, so that damage does not carry over to the next; the capture
        // is opened per row too and counts from zero. Exactly one error means that a fault is not
        // followed by further errors it causes.
        NavGeometry g = ArenaGeometry();
        BuildSettings s = ArenaSettings();
        c.spoil(g, s);
        Log::Capture capture;
        EXPECT_FALSE(BuildNavMesh(g, s).IsValid()) << c.name;
        EXPECT_EQ(capture.Count(Log::Level::Error), 1u) << c.name;
        EXPECT_TRUE(capture.Contains(Log::Level::Error, c.message)) << c.name;
    }
}

// The key is computed from the input, not from the finished mesh, so even a shift of 1 cm, far
// below the 0.3 m cell, must change it. Equal input has to give equal keys, or a cached mesh would
// never match its scene.
TEST(NavMeshBuild, KeyChangesWithEveryInputThatShapesTheMesh) {
    const std::uint64_t base = ComputeNavMeshKey(ArenaGeometry(), ArenaSettings());
    EXPECT_EQ(base, ComputeNavMeshKey(ArenaGeometry(), ArenaSettings()));
    // A new value here has to differ from the one the arena uses, or the row would compare the
    // base key with itself.
    const std::pair<const char*, std::function<void(NavGeometry&, BuildSettings&)>> changes[] = {
        {"vertex moved 1 cm", [](NavGeometry& g, BuildSettings&) { g.vertices[5].x += 0.01f; }},
        {"triangle area", [](NavGeometry& g, BuildSettings&) { g.areas[3] = 2; }},
        {"extra triangle",
         [](NavGeometry& g, BuildSettings&) {
             g.AddBox({10, 0.5f, 10}, {1, 0.5f, 1});
         }},
        {"area volume",
         [](NavGeometry& g, BuildSettings&) {
             g.AddAreaBox({0, -1, 0}, {1, 1, 1}, 1);
         }},
        {"agent radius", [](NavGeometry&, BuildSettings& s) { s.agentRadius = 0.6f; }},
        {"cell size", [](NavGeometry&, BuildSettings& s) { s.cellSize = 0.25f; }},
        {"partition", [](NavGeometry&, BuildSettings& s) { s.partition = Partition::Monotone; }},
        {"verts per polygon", [](NavGeometry&, BuildSettings& s) { s.maxVertsPerPolygon = 4; }},
    };
    for (const auto& [name, change] : changes) {
        NavGeometry g = ArenaGeometry();
        BuildSettings s = ArenaSettings();
        change(g, s);
        EXPECT_NE(ComputeNavMeshKey(g, s), base) << name;
    }
}

}  // namespace
}  // namespace Engine::Navigation

namespace Engine::Navigation {
namespace {

// A 20 x 20 m floor, plus whatever the case adds between x = 0 and x = 10.
NavGeometry Floor() {
    NavGeometry g;
    // The box reaches from y = -0.2 to 0, so the surface to walk on is at height 0.
    g.AddBox({0, -0.1f, 0}, {10, 0.1f, 10});
    return g;
}

// The ramp climbs from x = 0 to 5 and meets a platform that runs on to x = 10, both 6 m wide. The
// height is the run times the tangent, for 30 degrees 5 x 0.577 = 2.89 m. The platform's sides are
// vertical, so the ramp is the only way up.
NavGeometry RampTo(float degrees) {
    NavGeometry g = Floor();
    const float h = 5.0f * std::tan(degrees * Math::Deg2Rad);
    const std::vector<Vector3> ramp = {{0, 0, -3}, {0, 0, 3}, {5, h, 3}, {5, h, -3}};
    g.AddTriangles(ramp, std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    g.AddBox({7.5f, h / 2, 0}, {2.5f, h / 2, 3});
    return g;
}

// The raised part starts at x = 5 and takes up the full 20 m in z, so a goal on it cannot be
// reached without climbing the edge.
NavGeometry Step(float height) {
    NavGeometry g = Floor();
    g.AddBox({7.5f, height / 2, 0}, {2.5f, height / 2, 10});
    return g;
}

// The slab covers x = 0 to 6 with its underside at y = clearance. The floor from x = 6 to 10 is
// open again, but the only way there leads under the slab.
NavGeometry LowCeiling(float clearance) {
    NavGeometry g = Floor();
    g.AddBox({3, clearance + 0.1f, 0}, {3, 0.1f, 10});  // a slab across the whole floor
    return g;
}

struct Walkability {
    const char* name;
    NavGeometry geometry;
    std::function<void(BuildSettings&)> settings;
    Vector3 goal;
    PathStatus expected;
};

// Rows come in pairs: the same scene with one setting changed, once passable and once not. Blocked
// rows expect Partial, since the goal itself lies on the mesh and only the way is cut. The 0.5 m
// step is 2.5 cells high and may round to 3, which a climb of 0.8 m (4 cells) still clears and one
// of 0.2 m (1 cell) does not.
TEST(NavMeshBuild, SettingsDecideWhatCanBeWalked) {
    const float rampTop = 5.0f * std::tan(30.0f * Math::Deg2Rad);
    const Walkability cases[] = {
        {"30 degree ramp, 45 allowed",
         RampTo(30),
         [](BuildSettings& s) { s.agentMaxSlope = 45; },
         {8, rampTop, 0},
         PathStatus::Complete},
        {"30 degree ramp, 25 allowed",
         RampTo(30),
         [](BuildSettings& s) { s.agentMaxSlope = 25; },
         {8, rampTop, 0},
         PathStatus::Partial},
        // Heights are whole cells (0.2 m) and rounding can cost one, so the cases keep a cell of margin.
        {"0.5 m step, 0.8 climb",
         Step(0.5f),
         [](BuildSettings& s) { s.agentMaxClimb = 0.8f; },
         {8, 0.5f, 0},
         PathStatus::Complete},
        {"0.5 m step, 0.2 climb",
         Step(0.5f),
         [](BuildSettings& s) { s.agentMaxClimb = 0.2f; },
         {8, 0.5f, 0},
         PathStatus::Partial},
        {"1.5 m ceiling, 2 m agent",
         LowCeiling(1.5f),
         [](BuildSettings& s) { s.agentHeight = 2.0f; },
         {8, 0, 0},
         PathStatus::Partial},
        {"1.5 m ceiling, 1 m agent",
         LowCeiling(1.5f),
         [](BuildSettings& s) { s.agentHeight = 1.0f; },
         {8, 0, 0},
         PathStatus::Complete},
    };
    for (const Walkability& c : cases) {
        BuildSettings s;
        c.settings(s);
        const NavMesh mesh = BuildNavMesh(c.geometry, s);
        // Ends the test here if the build failed, since a path query on an invalid mesh would say
        // nothing about the setting.
        ASSERT_TRUE(mesh.IsValid()) << c.name;
        EXPECT_EQ(mesh.FindPath({-5, 0, 0}, c.goal).status, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace Engine::Navigation
