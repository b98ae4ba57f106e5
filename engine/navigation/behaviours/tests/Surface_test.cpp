/*
 * Checks what a surface turns into walkable mesh: which shapes count, where their transforms put
 * them, and what happens to bad ones. Scenes are loaded as JSON and stepped one frame, in which
 * the surface gathers its shapes and builds; the tests then probe the mesh with nearest-point and
 * path queries. Tolerances allow for the mesh's cells and for the agent radius kept free along
 * edges. The later tests cover the surface's life, from having nothing to bake to being unloaded
 * or disabled, and the effect on agents and world-wide position queries.
 */
#include "engine/core/Assets.h"
#include "engine/navigation/behaviours/NavShape.h"
#include "engine/navigation/behaviours/tests/NavScene.h"

#include <fstream>

namespace Engine::Navigation {
namespace {

using namespace Testing;

using SurfaceTest = NavSceneTest;

// The basic case the other tests build on: open floor, a hole where the box stands, and a separate
// walkable island on its top.
TEST_F(SurfaceTest, SceneBakesItsFloorAndBoxWhenItStarts) {
    Scene* scene = Load(ArenaScene());
    auto* surface = Find<NavMeshSurface>(scene, "Navigation");
    ASSERT_NE(surface, nullptr);
    // Loading alone must not bake; the mesh appears with the first frame.
    EXPECT_FALSE(surface->IsBuilt()) << "the bake waits for the scene's start";
    _world->Frame();
    ASSERT_TRUE(surface->IsBuilt());
    const SurfaceBuildReport report = surface->LastBuild();
    EXPECT_EQ(report.source, MeshSource::Built);
    EXPECT_EQ(report.triangles, 24u) << "two boxes of twelve triangles";

    // The floor is 50 m wide and centred on the origin, so the mesh should end near 25 m on each
    // side.
    const NavMesh mesh = surface->Mesh();
    EXPECT_NEAR(mesh.BoundsMin().x, -25.0f, 0.5f);
    EXPECT_NEAR(mesh.BoundsMax().z, 25.0f, 0.5f);
    // The floor under the box is gone: the nearest point to its middle lies beyond its side.
    const auto under = mesh.FindNearestPoint({0, 0, 0}, {6, 1, 6});
    ASSERT_TRUE(under.has_value());
    // The larger of the two coordinates measures distance from a square box. The floor must begin
    // at least 3.4 m out: 3 m of box plus the agent radius, less some cell rounding.
    EXPECT_GE(std::max(std::abs(under->position.x), std::abs(under->position.z)), BoxHalf + 0.4f);
    // Its top is walkable (an island), at the box's height.
    const auto top = mesh.FindNearestPoint({0, 2.5f, 0}, {1, 1, 1});
    ASSERT_TRUE(top.has_value());
    EXPECT_NEAR(top->position.y, 2.0f, 0.25f);
    // A path across goes round it.
    const PathResult path = mesh.FindPath({-15, 0, 0}, {15, 0, 0});
    EXPECT_EQ(path.status, PathStatus::Complete);
    // The straight line is 30 m. Round corners 3.4 m out the way is about 2 x 12.1 + 6.8 = 31 m,
    // so 30.5 rules out a path through the box.
    EXPECT_GT(path.Length(), 30.5f);
    // Starts at 1 because each step checks the segment from the previous point to this one.
    for (size_t i = 1; i < path.points.size(); ++i)
        EXPECT_FALSE(CrossesBox(path.points[i - 1], path.points[i], 0.3f));
}

// The pillar is offset from its parent only along y, so the parent's turn rotates it in place and
// its centre stays above (10, 5).
TEST_F(SurfaceTest, ShapesArePlacedByTheirObjectsWorldTransforms) {
    // The obstacle is a child of a moved, turned parent and is scaled itself: 2 x 2 x 2 scaled by 3 in x
    // and z, turned 45 degrees about y, standing at (10, 0, 10).
    Scene* scene = Load(SceneOf({Surface(), Floor(), R"({"name": "Group", "position": [10, 0, 5],
        "rotation": [0, 45, 0], "children": [{"name": "Pillar", "position": [0, 1, 0], "scale": [3, 1, 3],
        "behaviours": [{"type": "Engine::Navigation::NavBoxShape", "size": [2, 2, 2]}]}]})"}));
    _world->Frame();
    const NavMesh mesh = Find<NavMeshSurface>(scene, "Navigation")->Mesh();
    ASSERT_TRUE(mesh);
    // A point counts as blocked when no mesh lies within the small search box, or when the nearest
    // mesh is more than 0.2 m to the side. Height differences are ignored.
    auto blocked = [&](Vector3 p) {
        const auto hit = mesh.FindNearestPoint(p, {0.5f, 1.0f, 0.5f});
        return !hit || Horizontal(hit->position, p) > 0.2f;
    };
    // Corners of the turned 6 x 6 footprint lie on the axes through its centre, 4.24 m out.
    EXPECT_TRUE(blocked({10, 0, 5}));
    // Tells turned from unturned: an unturned side at 3 m plus 0.5 m of clearance would leave 3.6
    // m open, while the turned corner reaches 4.24 m.
    EXPECT_TRUE(blocked({10 + 3.6f, 0, 5}));
    EXPECT_TRUE(blocked({10, 0, 5 - 3.6f}));
    // Unturned, the footprint would cover (12.5, 7.5); turned, that point is open floor.
    EXPECT_FALSE(blocked({12.8f, 0, 7.8f}));
    // Past the corner and its clearance, 4.24 + 0.5 = 4.74 m, the floor is open again.
    EXPECT_FALSE(blocked({10 + 5.5f, 0, 5}));
    const auto top = mesh.FindNearestPoint({10, 2.5f, 5}, {1, 1, 1});
    ASSERT_TRUE(top.has_value());
    // The pillar is not scaled in y, so its 2 m height centred at y = 1 puts the top at 2.
    EXPECT_NEAR(top->position.y, 2.0f, 0.25f);
}

// Checks the outline from several directions and the top from above, then a path that has to go
// round.
TEST_F(SurfaceTest, CylinderBlocksARoundFootprintAndItsTopFacesUp) {
    Scene* scene = Load(SceneOf({Surface(), Floor(), R"({"name": "Drum", "position": [0, 0.5, 0],
        "behaviours": [{"type": "Engine::Navigation::NavCylinderShape", "radius": 4, "height": 1,
                        "segments": 24}]})"}));
    _world->Frame();
    const NavMesh mesh = Find<NavMeshSurface>(scene, "Navigation")->Mesh();
    ASSERT_TRUE(mesh);
    // Round: the floor comes closer along a diagonal than a box of that size would allow.
    const float r = 4.0f + 0.5f;  // radius plus the agent clearance
    for (float degrees : {0.0f, 45.0f, 100.0f, 200.0f, 300.0f}) {
        const float a = degrees * Math::Deg2Rad;
        // At 45 degrees the point is about (3.75, 3.75). A square of the same width would reach 4
        // m along both axes and cover it; the round drum does not.
        const Vector3 outside{(r + 0.8f) * std::cos(a), 0, (r + 0.8f) * std::sin(a)};
        const auto floor = mesh.FindNearestPoint(outside, {0.3f, 0.3f, 0.3f});
        ASSERT_TRUE(floor.has_value()) << degrees;
        EXPECT_NEAR(floor->position.y, 0.0f, 0.2f);
    }
    // The top (1 m up, too high to climb onto) is walkable only if its triangles face up.
    const auto top = mesh.FindNearestPoint({0, 1.3f, 0}, {0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(top.has_value());
    EXPECT_NEAR(top->position.y, 1.0f, 0.25f);
    const PathResult across = mesh.FindPath({-10, 0, 0}, {10, 0, 0});
    EXPECT_EQ(across.status, PathStatus::Complete);
    // The straight way crosses the drum's centre, so each point of the path must keep outside its
    // 4 m radius.
    for (const Vector3& p : across.points)
        EXPECT_GE(glm::length(Vector2(p.x, p.z)), 4.0f) << p.x << " " << p.z;
}

// Shapes read from asset files in the assets folder.
class SurfaceAssetTest : public NavSceneTest {
protected:
    // The folder is created after the base set-up, which the assets folder comes from.
    void SetUp() override {
        NavSceneTest::SetUp();
        std::filesystem::create_directories(_assets / "scenes");
    }
};

// The scene has no other floor, so the mesh's bounds come from the platform alone. Its corners lie
// 5 m each way, and standing at z = 20 it must span z = 15 to 25; bounds round zero would mean
// that the object's transform was ignored.
TEST_F(SurfaceAssetTest, TriangleListAssetIsBakedWhereItsObjectStands) {
    // A 10 x 10 m platform 0.3 m up (a step the agents climb), as two up-facing triangles.
    _assets.Write("nav/platform.asset.json", R"({"type": "Engine::Navigation::NavTriangleList",
        "vertices": [[-5, 0, -5], [-5, 0, 5], [5, 0, 5], [5, 0, -5]], "indices": [0, 1, 2, 0, 2, 3]})");
    Scene* scene = Load(SceneOf({Surface(), R"({"name": "Platform", "position": [0, 0.3, 20],
        "behaviours": [{"type": "Engine::Navigation::NavTriangleShape", "triangles": "nav/platform.asset.json"}]})"}));
    ASSERT_NE(scene, nullptr);
    _world->Frame();
    const NavMesh mesh = Find<NavMeshSurface>(scene, "Navigation")->Mesh();
    ASSERT_TRUE(mesh);
    const auto hit = mesh.FindNearestPoint({2, 1, 22});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->position.y, 0.3f, 0.25f) << "heights come in cells of 0.2 m";
    EXPECT_NEAR(mesh.BoundsMin().z, 15.0f, 0.5f);
    EXPECT_NEAR(mesh.BoundsMax().z, 25.0f, 0.5f);
}

// Five shapes fail for five reasons: an index past the vertices, an index count that makes no
// whole triangle, no list at all, an area of 16, and a negative size.
TEST_F(SurfaceAssetTest, BrokenShapesAreLeftOutWithOneErrorEach) {
    _assets.Write("nav/broken.asset.json", R"({"type": "Engine::Navigation::NavTriangleList",
        "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "indices": [0, 1, 7]})");
    _assets.Write("nav/ragged.asset.json", R"({"type": "Engine::Navigation::NavTriangleList",
        "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "indices": [0, 1]})");
    Scene* scene = Load(SceneOf(
        {Surface(), Floor(),
         R"({"name": "Bad", "behaviours": [{"type": "Engine::Navigation::NavTriangleShape", "triangles": "nav/broken.asset.json"}]})",
         R"({"name": "Ragged", "behaviours": [{"type": "Engine::Navigation::NavTriangleShape", "triangles": "nav/ragged.asset.json"}]})",
         R"({"name": "Empty", "behaviours": [{"type": "Engine::Navigation::NavTriangleShape"}]})",
         R"({"name": "Odd", "behaviours": [{"type": "Engine::Navigation::NavBoxShape", "area": 16}]})",
         R"({"name": "Inside", "behaviours": [{"type": "Engine::Navigation::NavBoxShape", "size": [1, -1, 1]}]})"}));
    // Begins after loading, so the count covers what the surface reports when it gathers its
    // shapes.
    Log::Capture log;
    _world->Frame();
    EXPECT_EQ(log.Count(Log::Level::Error), 5u);
    // The messages must name the object, and the file where there is one, so that an author can
    // find the culprit.
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Bad: triangle list nav/broken.asset.json names vertex 7"));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Ragged: triangle list nav/ragged.asset.json has 2 indices"));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Empty: triangle shape has no triangle list"));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Odd: Engine::Navigation::NavBoxShape has area 16"));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Inside: box size"));
    const auto* surface = Find<NavMeshSurface>(scene, "Navigation");
    // The floor box alone gives twelve triangles; a larger number would mean that part of a broken
    // shape got in.
    EXPECT_EQ(surface->LastBuild().triangles, 12u) << "only the floor";
    EXPECT_TRUE(surface->Mesh().FindNearestPoint({0, 0, 0}).has_value());
}

// Reaches the bound by a different field from case to case: position, box size, scale, cylinder
// radius and cylinder centre. Some values are close to the largest float, so arithmetic on them
// could overflow.
TEST_F(SurfaceTest, ShapesBeyondTheWorldBoundAreLeftOutWithTheSceneAndObjectNamed) {
    struct Case {
        const char* shape;  // one object named "Far"
    };
    const Case cases[] = {
        {R"({"name": "Far", "position": [1e30, 0, 0], "behaviours": [{"type": "Engine::Navigation::NavBoxShape"}]})"},
        {R"({"name": "Far", "position": [0, -3e38, 0], "behaviours": [{"type": "Engine::Navigation::NavBoxShape"}]})"},
        {R"({"name": "Far", "behaviours": [{"type": "Engine::Navigation::NavBoxShape", "size": [1e9, 1, 1]}]})"},
        {R"({"name": "Far", "scale": [1e36, 1, 1], "behaviours": [{"type": "Engine::Navigation::NavBoxShape"}]})"},
        {R"({"name": "Far", "behaviours": [{"type": "Engine::Navigation::NavCylinderShape", "radius": 1e30}]})"},
        {R"({"name": "Far", "behaviours": [{"type": "Engine::Navigation::NavCylinderShape", "center": [0, 2e5, 0]}]})"},
    };
    for (const Case& c : cases) {
        Scene* scene = Load(SceneOf({Surface(), Floor(), c.shape}), "Outskirts");
        // Created anew in every round, so each case must log exactly one error of its own.
        Log::Capture log;
        _world->Frame();
        EXPECT_EQ(log.Count(Log::Level::Error), 1u) << c.shape;
        EXPECT_TRUE(log.Contains(Log::Level::Error, "Outskirts: Far:")) << c.shape;
        EXPECT_TRUE(log.Contains(Log::Level::Error, "world bound")) << c.shape;
        const auto* surface = Find<NavMeshSurface>(scene, "Navigation");
        EXPECT_EQ(surface->LastBuild().triangles, 12u) << "only the floor: " << c.shape;
        // Open floor away from the origin, which shows that the rest of the scene was still baked.
        EXPECT_TRUE(surface->Mesh().FindNearestPoint({10, 0, 10}).has_value()) << c.shape;
        // Unloaded before the next round, because the scenes share the name "Outskirts".
        _world->UnloadSceneAsync(scene);
        _world->Frame();
    }
}

// Shapes of tiny or zero extent are valid input but cover no cell. The surface must then report
// Failed, and the agent beside it must refuse destinations while the world keeps running.
TEST_F(SurfaceTest, SurfaceOfShapesThinnerThanACellBuildsNoMeshAndTheGameRunsOn) {
    const char* shapes[] = {
        R"({"name": "Post", "behaviours": [{"type": "Engine::Navigation::NavBoxShape", "size": [0.05, 1, 0.05]}]})",
        R"({"name": "Post", "behaviours": [{"type": "Engine::Navigation::NavBoxShape", "size": [0, 0, 0]}]})",
        R"({"name": "Post", "behaviours": [{"type": "Engine::Navigation::NavCylinderShape", "radius": 0}]})",
        R"({"name": "Post", "scale": [0, 1, 1], "behaviours": [{"type": "Engine::Navigation::NavBoxShape", "size": [1, 1, 1]}]})",
    };
    for (const char* shape : shapes) {
        Scene* scene = Load(SceneOf({Surface(), shape, Agent("Walker", "[0, 0, 0]")}), "Thin");
        Log::Capture log;
        // Several frames with one error expected: the failed build must not be reported again each
        // frame.
        _world->RunFrames(3);
        const auto* surface = Find<NavMeshSurface>(scene, "Navigation");
        EXPECT_FALSE(surface->IsBuilt()) << shape;
        EXPECT_EQ(surface->LastBuild().source, MeshSource::Failed) << shape;
        EXPECT_EQ(log.Count(Log::Level::Error), 1u) << shape;
        EXPECT_TRUE(log.Contains(Log::Level::Error, "Thin: Navigation:")) << shape;
        EXPECT_TRUE(log.Contains(Log::Level::Error, "narrower than one cell")) << shape;
        EXPECT_FALSE(Find<NavMeshAgent>(scene, "Walker")->SetDestination({1, 0, 1})) << shape;
        _world->UnloadSceneAsync(scene);
        _world->Frame();
    }
}

// Each piece besides the floor is left out for a reason of its own: its layer, an inactive object,
// or a disabled behaviour.
TEST_F(SurfaceTest, LayerMaskObjectListAndActivityChooseTheGeometry) {
    const std::string pieces = Floor() + ", " + Box("OnLayer5", "[-10, 1, 0]", "[4, 2, 4]", R"("layer": 5)") +
                               ", " + Box("Inactive", "[10, 1, 0]", "[4, 2, 4]", R"("active": false)") +
                               ", " +
                               R"({"name": "Off", "position": [0, 1, 10], "behaviours": [{"type":
                                  "Engine::Navigation::NavBoxShape", "enabled": false, "size": [4, 2, 4]}]})";
    // Same rule as in the transform test: blocked means no mesh within reach, or only mesh more
    // than 0.2 m to the side.
    auto blockedAt = [](const NavMesh& mesh, Vector3 p) {
        const auto hit = mesh.FindNearestPoint(p, {0.5f, 1.0f, 0.5f});
        return !hit || Horizontal(hit->position, p) > 0.2f;
    };
    {
        // The mask is 4294967295 - 32: all 32 bits set except bit 5, whose value is 32.
        Scene* scene = Load(R"({"objects": [)" + Surface(R"("layerMask": 4294967263)") + ", " + pieces + "]}",
                            "Masked");  // every layer but 5
        _world->Frame();
        const NavMesh mesh = Find<NavMeshSurface>(scene, "Navigation")->Mesh();
        ASSERT_TRUE(mesh);
        EXPECT_FALSE(blockedAt(mesh, {-10, 0, 0})) << "layer 5 is masked out";
        EXPECT_FALSE(blockedAt(mesh, {10, 0, 0})) << "inactive objects do not count";
        EXPECT_FALSE(blockedAt(mesh, {0, 0, 10})) << "disabled shapes do not count";
        _world->UnloadSceneAsync(scene);
        _world->Frame();
    }
    {
        // The list names objects by id. "five" is on layer 5 but counts here, because this surface
        // sets no mask; "Unlisted" would count if there were no list.
        Scene* scene =
            Load(SceneOf({Surface(R"("objects": ["floor", "five"])"),
                          R"({"id": "floor", "name": "Floor", "position": [0, -0.1, 0], "behaviours":
                                       [{"type": "Engine::Navigation::NavBoxShape", "size": [50, 0.2, 50]}]})",
                          R"({"id": "five", "name": "Five", "layer": 5, "position": [-10, 1, 0],
                                       "behaviours": [{"type": "Engine::Navigation::NavBoxShape", "size": [4, 2, 4]}]})",
                          Box("Unlisted", "[10, 1, 0]", "[4, 2, 4]")}),
                 "Listed");
        _world->Frame();
        const NavMesh mesh = Find<NavMeshSurface>(scene, "Navigation")->Mesh();
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(blockedAt(mesh, {-10, 0, 0})) << "listed, and every layer admitted";
        EXPECT_FALSE(blockedAt(mesh, {10, 0, 0})) << "not under a listed object";
    }
}

// The strip's top is at y = 0.1 and it spans z = -2 to 2, so it lies on the floor as a low step
// with an area of its own.
TEST_F(SurfaceTest, AreasOfShapesAreFilteredBySamplePosition) {
    // A mud strip (area 3) across the floor's middle.
    Scene* scene = Load(SceneOf({Surface(), Floor(), R"({"name": "Mud", "position": [0, 0.05, 0],
        "behaviours": [{"type": "Engine::Navigation::NavBoxShape", "size": [50, 0.1, 4], "area": 3}]})"}));
    _world->Frame();
    ASSERT_TRUE(Find<NavMeshSurface>(scene, "Navigation")->IsBuilt());
    // SamplePosition is static and needs no agent; it searches the surfaces present in the world.
    const auto any = NavMeshAgent::SamplePosition({5, 0.3f, 0}, 2.0f);
    ASSERT_TRUE(any.has_value());
    EXPECT_EQ(any->area, 3);
    // The mask admits plain walkable ground only, so the mud underfoot is passed over and the
    // nearest answer lies beyond the strip's edge.
    const auto dry = NavMeshAgent::SamplePosition({5, 0.3f, 0}, 5.0f, AreaBit(WalkableArea));
    ASSERT_TRUE(dry.has_value());
    EXPECT_EQ(dry->area, WalkableArea);
    // The edge is 2 m away; 0.35 m is allowed for the cells along the border between the areas.
    EXPECT_GE(std::abs(dry->position.z), 2.0f - 0.35f);
    EXPECT_LE(glm::distance(dry->position, Vector3(5, 0.3f, 0)), 5.0f);
    // A distance limit too short finds nothing; no limit finds the far floor.
    EXPECT_FALSE(NavMeshAgent::SamplePosition({5, 0.3f, 0}, 1.0f, AreaBit(WalkableArea)).has_value());
    // The floor's nearest corner is (25, -25); with 0.5 m kept free along both edges the answer is
    // near (24.5, -24.5).
    const auto far = NavMeshAgent::SamplePosition({300, 40, -300});
    ASSERT_TRUE(far.has_value());
    EXPECT_NEAR(far->position.x, 25.0f - 0.5f, 0.5f) << "the corner, short of the edge by the agent radius";
    EXPECT_NEAR(far->position.z, -25.0f + 0.5f, 0.5f);
}

// A scene need not have navigation. Requests fail by their return value and status, the agent
// stays put, and nothing is logged as an error.
TEST_F(SurfaceTest, SceneWithoutSurfaceHasNoNavigation) {
    Log::Capture log;
    Scene* scene = Load(SceneOf({Floor(), Agent("Walker", "[0, 0, 0]")}));
    _world->RunFrames(3);
    auto* agent = Find<NavMeshAgent>(scene, "Walker");
    ASSERT_NE(agent, nullptr);
    EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
    EXPECT_EQ(agent->Status(), PathStatus::Invalid);
    EXPECT_FALSE(agent->Warp({1, 0, 1}));
    _world->RunFrames(3);
    EXPECT_EQ(agent->GetTransform().Position(), Vector3(0, 0, 0));
    EXPECT_FALSE(NavMeshAgent::SamplePosition({0, 0, 0}).has_value());
    EXPECT_EQ(navigation->SurfaceCount(), 0);
    EXPECT_EQ(log.Count(Log::Level::Error), 0u);
}

// Unlike a scene without a surface, a surface that finds no shapes is reported, and only once in
// five frames.
TEST_F(SurfaceTest, SurfaceWithNothingToBakeSaysSoOnce) {
    Log::Capture log;
    Scene* scene = Load(SceneOf({Surface()}));
    _world->RunFrames(5);
    const auto* surface = Find<NavMeshSurface>(scene, "Navigation");
    EXPECT_FALSE(surface->IsBuilt());
    EXPECT_EQ(surface->LastBuild().source, MeshSource::Failed);
    EXPECT_EQ(log.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(log.Contains("Navigation: the surface found no navigation shapes"));
}

// Position queries are world-wide, so a surface that stayed registered after its scene was gone
// would still answer them.
TEST_F(SurfaceTest, UnloadingTheSceneDropsItsNavigation) {
    Scene* scene = Load(ArenaScene());
    _world->Frame();
    EXPECT_EQ(navigation->SurfaceCount(), 1);
    EXPECT_TRUE(NavMeshAgent::SamplePosition({10, 0, 10}, 1.0f).has_value());
    // The unload is carried out in the following frame; the checks are made after it.
    _world->UnloadSceneAsync(scene);
    _world->Frame();
    EXPECT_EQ(navigation->SurfaceCount(), 0);
    EXPECT_FALSE(NavMeshAgent::SamplePosition({10, 0, 10}, 1.0f).has_value());
}

// Disabling works at once, with no frame in between, while coming back takes one frame to load the
// mesh.
TEST_F(SurfaceTest, DisabledSurfaceTakesItsNavigationAwayUntilEnabledAgain) {
    Scene* scene = Load(ArenaScene({Agent("Walker", "[-15, 0, 0]")}));
    auto* surface = Find<NavMeshSurface>(scene, "Navigation");
    auto* agent = Find<NavMeshAgent>(scene, "Walker");
    ASSERT_TRUE(agent->SetDestination({-15, 0, 15}));
    _world->RunFrames(30);
    surface->SetEnabled(false);
    EXPECT_FALSE(surface->IsBuilt());
    EXPECT_EQ(navigation->SurfaceCount(), 0);
    const Vector3 stranded = agent->GetTransform().Position();
    _world->RunFrames(10);
    // Without a mesh the agent holds its position exactly, though it keeps its destination.
    EXPECT_EQ(agent->GetTransform().Position(), stranded);
    EXPECT_FALSE(NavMeshAgent::SamplePosition({0, 0, 10}, 1.0f).has_value());

    surface->SetEnabled(true);
    _world->Frame();  // built again (from the cache) in the navigation update; the agent rejoins
    EXPECT_TRUE(surface->IsBuilt());
    // The geometry has not changed and the first build wrote its file, so nothing needs to be
    // baked again.
    EXPECT_EQ(surface->LastBuild().source, MeshSource::Cache);
    EXPECT_EQ(agent->Surface(), surface);
    _world->RunFrames(30);
    // No destination was set after the break, so more than 1 m of progress shows that the agent
    // resumed its old one.
    EXPECT_GT(agent->GetTransform().Position().z, stranded.z + 1.0f) << "it walks on to where it was going";
}

}  // namespace
}  // namespace Engine::Navigation
