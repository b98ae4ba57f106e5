/*
 * Checks ray casts, sphere casts and sphere overlaps against boxes, spheres and a triangle mesh.
 * Most of it runs in a corridor of three static boxes whose user values tell which one was hit,
 * and a shared table of filters is run through both kinds of cast. No test steps the world, so the
 * queries must see colliders as soon as they are created, moved or switched off. Expected
 * distances follow from the shapes' near faces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/TriangleMesh.h"
#include "engine/physics/World.h"
#include "engine/physics/tests/Scene.h"

namespace Engine::Physics {
namespace {

using namespace TestScene;

constexpr int GlassLayer = 8;

/// Along +z from the origin: a trigger (user 1), a box on the glass layer (user 2), a plain box (user 3).
struct Corridor : ::testing::Test {
    World world;
    ColliderId trigger, glass, wall;
    // Each box reaches 0.5 either side of its centre, so along z the trigger spans 1.5 to 2.5, the
    // glass 3.5 to 4.5 and the wall 5.5 to 6.5. The distances expected below come from these
    // faces.
    void SetUp() override {
        world.SetLayerName(GlassLayer, "Glass");
        trigger = AddStaticBox(world, {0.0f, 0.0f, 2.0f}, Vector3(0.5f), 0, true, 1);
        glass = AddStaticBox(world, {0.0f, 0.0f, 4.0f}, Vector3(0.5f), GlassLayer, false, 2);
        wall = AddStaticBox(world, {0.0f, 0.0f, 6.0f}, Vector3(0.5f), 0, false, 3);
    }
};

// User values start at 1, which leaves 0 free to mean no hit. The world default matters only to
// cases that ask for UseDefault.
struct FilterCase {
    const char* name;
    LayerMask layers;
    TriggerHandling triggers;
    bool worldDefault;
    uint64_t first;  // 0: no hit
    std::vector<uint64_t> all;
};

// The first two cases set the world default to the opposite of what the filter asks for, which
// proves that an explicit choice wins over it.
const FilterCase FilterCases[] = {
    {"everything", AllLayers, TriggerHandling::Include, false, 1, {1, 2, 3}},
    {"ignore triggers", AllLayers, TriggerHandling::Ignore, true, 2, {2, 3}},
    {"default includes triggers", AllLayers, TriggerHandling::UseDefault, true, 1, {1, 2, 3}},
    {"default ignores triggers", AllLayers, TriggerHandling::UseDefault, false, 2, {2, 3}},
    {"mask leaves out glass", ~LayerBit(GlassLayer), TriggerHandling::Ignore, true, 3, {3}},
    {"mask keeps only glass", LayerBit(GlassLayer), TriggerHandling::Include, true, 2, {2}},
    {"empty mask", 0u, TriggerHandling::Include, true, 0, {}},
};

// Keeps the order of the hits, so comparing the result also checks that they come sorted from near
// to far.
std::vector<uint64_t> Users(const std::vector<Hit>& hits) {
    std::vector<uint64_t> users;
    for (const Hit& h : hits)
        users.push_back(h.party.colliderUser);
    return users;
}

TEST_F(Corridor, RayCastsHonourMasksAndTriggerHandling) {
    for (const FilterCase& c : FilterCases) {
        SCOPED_TRACE(c.name);
        world.SetQueriesHitTriggers(c.worldDefault);
        const QueryFilter filter{c.layers, c.triggers, {}};
        const std::optional<Hit> hit = world.CastRay({0, 0, 0}, {0, 0, 1}, 100.0f, filter);
        EXPECT_EQ(hit ? hit->party.colliderUser : 0u, c.first);
        EXPECT_EQ(Users(world.CastRayAll({0, 0, 0}, {0, 0, 1}, 100.0f, filter)), c.all);
    }
}

TEST_F(Corridor, SphereCastsHonourMasksAndTriggerHandling) {
    for (const FilterCase& c : FilterCases) {
        SCOPED_TRACE(c.name);
        world.SetQueriesHitTriggers(c.worldDefault);
        const QueryFilter filter{c.layers, c.triggers, {}};
        // Offset sideways so only a fat sweep reaches the boxes.
        const Vector3 origin(0.7f, 0.0f, 0.0f);
        // The boxes end at x = 0.5, so a ray at 0.7 passes 0.2 beside them, while a sphere of
        // radius 0.3 reaches 0.1 into their path.
        EXPECT_FALSE(world.CastRay(origin, {0, 0, 1}, 100.0f, filter).has_value());
        const std::optional<Hit> hit = world.CastSphere(origin, 0.3f, {0, 0, 1}, 100.0f, filter);
        EXPECT_EQ(hit ? hit->party.colliderUser : 0u, c.first);
        EXPECT_EQ(Users(world.CastSphereAll(origin, 0.3f, {0, 0, 1}, 100.0f, filter)), c.all);
    }
}

// The direction has length 2 on purpose: the distance must still come out in world units, 3.5 and
// not 1.75. The glass was created without a body, so the hit names a collider but a null body.
TEST_F(Corridor, RayHitReportsPointNormalDistanceAndOwner) {
    const std::optional<Hit> hit =
        world.CastRay({0.2f, 0.1f, 0.0f}, {0, 0, 2}, 100.0f, {AllLayers, TriggerHandling::Ignore, {}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 0.2f, 1e-4f);
    EXPECT_NEAR(hit->point.y, 0.1f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 3.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit->party.collider, glass);
    EXPECT_TRUE(hit->party.body.IsNull());
}

// The distance is how far the centre travels, 3.5 - 0.25 = 3.25, while the point lies on the box's
// face at 3.5.
TEST_F(Corridor, SphereCastStopsWhereTheSphereTouches) {
    const std::optional<Hit> hit =
        world.CastSphere({0, 0, 0}, 0.25f, {0, 0, 1}, 100.0f, {AllLayers, TriggerHandling::Ignore, {}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.25f, 2e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 3.5f, 2e-3f);
}

// The trigger's face is at 1.5, between the two lengths tried. A length of 3.6 just gets past the
// glass's face at 3.5, giving two hits.
TEST_F(Corridor, RaysStopAtTheirMaximumDistance) {
    EXPECT_FALSE(world.CastRay({0, 0, 0}, {0, 0, 1}, 1.4f).has_value());
    EXPECT_TRUE(world.CastRay({0, 0, 0}, {0, 0, 1}, 1.6f).has_value());
    EXPECT_EQ(world.CastRayAll({0, 0, 0}, {0, 0, 1}, 3.6f).size(), 2u);
}

// An infinite length is valid input. The first cast keeps only layer 0 without triggers, which
// leaves the wall as the nearest; the second finds all four boxes, the last at 900 - 1 = 899.
TEST_F(Corridor, InfiniteRayReachesFarColliders) {
    AddStaticBox(world, {0.0f, 0.0f, 900.0f}, Vector3(1.0f), 0, false, 4);
    const std::optional<Hit> hit = world.CastRay({0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity(),
                                                 {1u << 0, TriggerHandling::Ignore, {}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->party.colliderUser, 3u);
    const auto all = world.CastRayAll({0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity());
    ASSERT_EQ(all.size(), 4u);
    EXPECT_NEAR(all.back().distance, 899.0f, 0.01f);
}

// Covers both ways of moving: the local pose of a collider without a body, and the pose of a body
// that carries one. The wall's face moves to 1 - 0.5 = 0.5, and then the small box's face to 0.3 -
// 0.25 = 0.05, in front of it.
TEST_F(Corridor, MovedCollidersAreSeenByTheNextQuery) {
    world.SetLocalPose(wall, PoseAt({0.0f, 0.0f, 1.0f}));
    std::optional<Hit> hit =
        world.CastRay({0, 0, 0}, {0, 0, 1}, 100.0f, {AllLayers, TriggerHandling::Ignore, {}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->party.collider, wall);
    EXPECT_NEAR(hit->distance, 0.5f, 1e-3f);

    const BodyId box = AddBox(world, {10.0f, 0.0f, 0.0f}, 0.25f);
    world.SetPose(box, PoseAt({0.0f, 0.0f, 0.3f}));
    hit = world.CastRay({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->party.body, box);
    EXPECT_NEAR(hit->distance, 0.05f, 1e-3f);
}

TEST_F(Corridor, DisabledCollidersAreInvisible) {
    world.SetEnabled(glass, false);
    EXPECT_EQ(Users(world.CastRayAll({0, 0, 0}, {0, 0, 1}, 100.0f)), (std::vector<uint64_t>{1, 3}));
    world.SetEnabled(glass, true);
    EXPECT_EQ(Users(world.CastRayAll({0, 0, 0}, {0, 0, 1}, 100.0f)), (std::vector<uint64_t>{1, 2, 3}));
}

// The sweep starts in the middle of the glass, which is left out; only the wall ahead is reported.
TEST_F(Corridor, SphereCastSkipsWhatItStartsInside) {
    const auto hits = world.CastSphereAll({0.0f, 0.0f, 4.0f}, 0.25f, {0, 0, 1}, 10.0f);
    EXPECT_EQ(Users(hits), (std::vector<uint64_t>{3}));
}

// Results are sorted before comparing, so no order is expected of an overlap. Around z = 3 a
// radius of 1 covers 2 to 4 and touches trigger and glass, while 0.4 covers 2.6 to 3.4 and falls
// in the gap between them.
TEST_F(Corridor, OverlapSphereFindsTouchedCollidersOnly) {
    auto users = [&](const std::vector<Party>& parties) {
        std::vector<uint64_t> out;
        for (const Party& p : parties)
            out.push_back(p.colliderUser);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(users(world.OverlapSphere({0, 0, 3}, 1.0f)), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(users(world.OverlapSphere({0, 0, 3}, 1.0f, {AllLayers, TriggerHandling::Ignore, {}})),
              (std::vector<uint64_t>{2}));
    EXPECT_EQ(users(world.OverlapSphere({0, 0, 3}, 0.4f)), (std::vector<uint64_t>{}));
    EXPECT_EQ(
        users(world.OverlapSphere({0, 0, 5}, 3.0f, {~LayerBit(GlassLayer), TriggerHandling::Include, {}})),
        (std::vector<uint64_t>{1, 3}));
}

// Two spheres sit 1 m left and right of one body. Each hit must name the child that was struck
// along with the body, each with its own user value.
TEST(Queries, CompoundBodyHitsNameTheChildCollider) {
    World world;
    BodyDesc desc;
    desc.type = BodyType::Kinematic;
    desc.userValue = 50;
    const BodyId body = world.CreateBody(desc);
    ColliderDesc child;
    child.shape = Shape::Sphere(0.5f);
    child.pose.position = {-1.0f, 0.0f, 0.0f};
    child.userValue = 51;
    const ColliderId left = world.CreateCollider(child, body);
    // The description is reused, so whatever isn't overwritten here, such as the shape, carries
    // over from the left child.
    child.pose.position = {1.0f, 0.0f, 0.0f};
    child.userValue = 52;
    child.layer = 2;
    const ColliderId right = world.CreateCollider(child, body);

    std::optional<Hit> hit = world.CastRay({1.0f, 5.0f, 0.0f}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->party.collider, right);
    EXPECT_EQ(hit->party.colliderUser, 52u);
    EXPECT_EQ(hit->party.bodyUser, 50u);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    hit = world.CastSphere({-1.0f, 5.0f, 0.0f}, 0.1f, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->party.collider, left);
    // The child's own layer decides, not the body's.
    EXPECT_FALSE(
        world.CastRay({1.0f, 5.0f, 0.0f}, {0, -1, 0}, 10.0f, {LayerBit(0), TriggerHandling::Include, {}}));
    EXPECT_TRUE(
        world.CastRay({-1.0f, 5.0f, 0.0f}, {0, -1, 0}, 10.0f, {LayerBit(0), TriggerHandling::Include, {}}));
    // The sphere's lowest point is at 0.4, just below the right child's top at 0.5, and the left
    // child is 2 m away.
    const std::vector<Party> touched = world.OverlapSphere({1.0f, 0.6f, 0.0f}, 0.2f);
    ASSERT_EQ(touched.size(), 1u);
    EXPECT_EQ(touched.front().collider, right);
    EXPECT_EQ(touched.front().body, body);
    // Ignoring the body skips both children.
    EXPECT_FALSE(
        world.CastRay({1.0f, 5.0f, 0.0f}, {0, -1, 0}, 10.0f, {AllLayers, TriggerHandling::Include, body}));
}

// The surface follows y = z, so at z = 1 it is 1 high. The triangles are wound so that their own
// normal points up and towards -z, which makes the ray from below strike the back.
TEST(Queries, RaysHitTriangleMeshesFromAboveAndBelow) {
    World world;
    // A 45° ramp rising along +z.
    auto ramp =
        TriangleMesh::Create({{-2, 0, 0}, {2, 0, 0}, {2, 2, 2}, {-2, 2, 2}}, {0, 2, 1, 0, 3, 2}, "ramp");
    ASSERT_TRUE(ramp);
    ColliderDesc desc;
    desc.shape = Shape::Mesh(ramp);
    desc.userValue = 9;
    world.CreateCollider(desc);
    std::optional<Hit> hit = world.CastRay({0.0f, 5.0f, 1.0f}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->party.colliderUser, 9u);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(hit->normal.z, -std::sqrt(0.5f), 1e-3f);
    hit = world.CastRay({0.0f, -1.0f, 1.0f}, {0, 1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->normal.y, -std::sqrt(0.5f), 1e-3f);  // faces the ray
    const std::optional<Hit> sweep = world.CastSphere({0.0f, 5.0f, 1.0f}, 0.5f, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(sweep);
    // The ball touches the slope when its centre is 0.5 from it at right angles, which on 45° is
    // 0.5 × √2 ≈ 0.71 straight up. Out of the 4 m drop that leaves about 3.29.
    EXPECT_NEAR(sweep->distance, 4.0f - 0.5f * std::sqrt(2.0f), 0.01f);
}

// Zero direction, negative radius, zero radius and a NaN origin: each must log one error and
// return an empty result. Callers therefore can't tell bad input from a miss by the result alone.
TEST(Queries, BadArgumentsAreLoggedAndGiveNoHit) {
    World world;
    AddGround(world);
    Log::Capture capture;
    EXPECT_FALSE(world.CastRay({0, 1, 0}, {0, 0, 0}, 10.0f));
    EXPECT_FALSE(world.CastSphere({0, 1, 0}, -1.0f, {0, -1, 0}, 10.0f));
    EXPECT_TRUE(world.OverlapSphere({0, 1, 0}, 0.0f).empty());
    EXPECT_FALSE(world.CastRay({0, NAN, 0}, {0, -1, 0}, 10.0f));
    EXPECT_EQ(capture.Count(Log::Level::Error), 4u);
    EXPECT_TRUE(capture.Contains("CastRay: direction is zero"));
}

}  // namespace
}  // namespace Engine::Physics
