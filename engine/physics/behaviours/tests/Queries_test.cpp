// Scene queries through layers and triggers, the layer settings asset, and static mesh colliders.
#include "engine/physics/behaviours/Queries.h"
#include "engine/core/Log.h"
#include "engine/physics/behaviours/MeshCollider.h"
#include "engine/physics/behaviours/PrimitiveColliders.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/physics/behaviours/tests/Fixture.h"

#include <algorithm>

namespace Engine::Physics::Test {
namespace {

using Strings = std::vector<std::string>;

// The shared scene lines its colliders up so that a ray along +z from z = -1 meets their near
// faces at z = 1.5, 4, 7 and 11. The expected distances and orders in the tests follow from these
// numbers, so moving an object here changes them.
class QueryTest : public PhysicsSceneTest {
protected:
    // The base class prepares the fixture first, and Load() comes after it.
    void SetUp() override {
        PhysicsSceneTest::SetUp();
        // Along +z from the origin: a Default wall, an Enemy with a child hit box, a Player-layer trigger,
        // an Interactable crate.
        scene = Load(R"({"objects": [
            {"name": "Wall", "position": [0, 0, 2], "behaviours": [
                {"type": "Engine::Physics::BoxCollider", "size": [4, 4, 1]}]},
            {"name": "Enemy", "layer": "Enemy", "position": [0, 0, 5], "behaviours": [
                {"type": "Engine::Physics::Rigidbody", "isKinematic": true}],
             "children": [{"name": "HitBox", "layer": "Enemy", "position": [0, 0, -0.5], "behaviours": [
                {"type": "Engine::Physics::CapsuleCollider", "radius": 0.5, "height": 2}]}]},
            {"name": "Zone", "layer": "Player", "position": [0, 0, 8], "behaviours": [
                {"type": "Engine::Physics::SphereCollider", "isTrigger": true, "radius": 1}]},
            {"name": "Crate", "layer": "Interactable", "position": [0, 0, 12], "behaviours": [
                {"type": "Engine::Physics::BoxCollider", "size": [2, 2, 2]}]}]})");
    }
    // Keeps the order of the hits, so comparing the result with a list also checks that RaycastAll
    // returns the nearest first.
    static Strings Names(const std::vector<RaycastHit>& hits) {
        Strings out;
        for (const RaycastHit& h : hits)
            out.push_back(h.collider->GetGameObject().Name());
        return out;
    }
    // Set by SetUp() and null before it; the tests look objects up through it and do not delete
    // it.
    Scene* scene = nullptr;
};

TEST_F(QueryTest, RaysSeeOnlyTheLayersAskedForAndReportTheColliderItsBodyAndTheBodysTransform) {
    const Vector3 from{0, 0, -1}, ahead{0, 0, 1};
    auto first = Raycast(from, ahead);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->collider->GetGameObject().Name(), "Wall");
    // From z = -1 to the wall's near face at 2 - 0.5 = 1.5.
    EXPECT_NEAR(first->distance, 2.5f, 1e-3f);
    EXPECT_NEAR(first->point.z, 1.5f, 1e-3f);
    EXPECT_NEAR(first->normal.z, -1.0f, 1e-3f);
    // The wall has no body, so the hit carries no rigidbody and its transform is that of the
    // collider's own object.
    EXPECT_EQ(first->rigidbody.Get(), nullptr);
    EXPECT_EQ(first->transform.Get(), &Object(scene, "Wall")->GetTransform());

    // The mask leaves out the wall, though it stands nearer, and the trigger zone.
    auto enemy = Raycast(from, ahead, Infinity, Layers::Mask({"Enemy", "Interactable"}));
    ASSERT_TRUE(enemy);
    EXPECT_EQ(enemy->collider->GetGameObject().Name(), "HitBox");
    EXPECT_NEAR(enemy->point.z, 4.0f, 3e-3f) << "the hit box sits half a metre in front of its body";
    EXPECT_EQ(enemy->rigidbody.Get(), Object(scene, "Enemy")->GetBehaviour<Rigidbody>());
    // With a body present the transform is the one of the body's object, not of the child that
    // holds the collider.
    EXPECT_EQ(enemy->transform.Get(), &Object(scene, "Enemy")->GetTransform());

    // A length of 3 ends at z = 2, while the hit box begins at z = 4.
    EXPECT_FALSE(Raycast(from, ahead, 3.0f, Layers::Mask({"Enemy"}))) << "beyond the distance";
    EXPECT_EQ(Names(RaycastAll(from, ahead)), (Strings{"Wall", "HitBox", "Zone", "Crate"}));
    // The default handling in the call above reports the trigger zone; Ignore drops it and leaves
    // the rest in order.
    EXPECT_EQ(Names(RaycastAll(from, ahead, Infinity, AllLayers, TriggerHandling::Ignore)),
              (Strings{"Wall", "HitBox", "Crate"}));
    // The same kind of mask built from layer numbers: bits 3 and 4 together select the layers of
    // the zone and the crate.
    EXPECT_EQ(Names(RaycastAll(from, ahead, Infinity, LayerBit(4) | LayerBit(3), TriggerHandling::Include)),
              (Strings{"Zone", "Crate"}));
}

// Covers both ways a change reaches the queries: through the next frame, and through an explicit
// sync without a frame.
TEST_F(QueryTest, QueriesSeeTransformWritesAndLayerChangesOfTheFrame) {
    // One frame runs before the writes, so they act as changes to a scene already in use and not
    // as part of its setup.
    _world->Frame();
    Object(scene, "Wall")->GetTransform().SetPosition({10, 0, 2});
    Object(scene, "Crate")->SetLayer("Enemy");
    _world->Frame();
    // The crate is on the Enemy layer by now as well, but the hit box is nearer and has to win.
    auto hit = Raycast({0, 0, -1}, {0, 0, 1}, Infinity, Layers::Mask({"Enemy"}), TriggerHandling::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject().Name(), "HitBox") << "the wall moved away";
    // The crate shows up under its new layer without having been created again.
    EXPECT_EQ(Names(RaycastAll({0, 0, -1}, {0, 0, 1}, Infinity, Layers::Mask({"Enemy"}))),
              (Strings{"HitBox", "Crate"}));

    // Later in the same frame: an explicit sync pushes the move at once.
    Object(scene, "Enemy")->GetTransform().SetPosition({0, 10, 5});
    // No frame runs between the write and the query. The hit box moves up with its parent and then
    // spans y from 9 to 11, out of the way of a ray at y = 0.
    SyncTransforms();
    EXPECT_EQ(Names(RaycastAll({0, 0, -1}, {0, 0, 1}, Infinity, Layers::Mask({"Enemy"}))), Strings{"Crate"});
}

TEST_F(QueryTest, SphereCastsAndOverlapsFindWhatTheSphereMeets) {
    // Sweeps along -x at z = 4.5, straight at the capsule's axis.
    auto swept = SphereCast({3, 0, 4.5f}, 0.4f, {-1, 0, 0}, 10, Layers::Mask({"Enemy"}));
    ASSERT_TRUE(swept);
    EXPECT_EQ(swept->collider->GetGameObject().Name(), "HitBox");
    // The distance is that of the sphere's centre: it starts at x = 3 and stops when its surface
    // touches the capsule at x = 0.5, so 3 - 0.5 - 0.4 = 2.1.
    EXPECT_NEAR(swept->distance, 3.0f - 0.5f - 0.4f, 0.02f);
    // At y = 5 the sphere passes well above the capsule, whose top is at y = 1.
    EXPECT_FALSE(SphereCast({3, 5, 4.5f}, 0.4f, {-1, 0, 0}, 10));

    Strings around;
    // From z = 7 the hit box's far side at z = 5 is 2 m away and the zone's surface reaches the
    // centre itself, so both are within 2.4. The crate begins 4 m away and the wall ends 4.5 m
    // away.
    for (const Ref<Collider>& c : OverlapSphere({0, 0, 7}, 2.4f))
        around.push_back(c->GetGameObject().Name());
    // Sorted so that the test doesn't rely on the order in which overlaps are reported.
    std::sort(around.begin(), around.end());
    EXPECT_EQ(around, (Strings{"HitBox", "Zone"}));
    EXPECT_EQ(OverlapSphere({0, 0, 7}, 2.4f, AllLayers, TriggerHandling::Ignore).size(), 1u);
    EXPECT_TRUE(OverlapSphere({0, 0, 7}, 2.4f, Layers::Mask({"Interactable"})).empty());
    // 4.1 just reaches the crate's near face at z = 11, which 2.4 did not.
    EXPECT_EQ(OverlapSphere({0, 0, 7}, 4.1f, Layers::Mask({"Interactable"})).size(), 1u);
}

// Uses plain TEST, without the fixture: the query functions have to give an empty result, not
// fail, when there is no physics to ask.
TEST(QueryWithoutWorld, QueriesWithoutPhysicsFindNothing) {
    EXPECT_FALSE(Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(OverlapSphere({0, 0, 0}, 1).empty());
}

using SettingsTest = PhysicsSceneTest;

// The file has to be written before the first Physics() call, which reads it. The matrix covers
// three cases: a known pair, a pair with an unknown layer, and a pair whose layer gets its name
// only later.
TEST_F(SettingsTest, TheCollisionMatrixFromPhysicsJsonKeepsLayerPairsApart) {
    _assets.Write("physics.json", R"({"type": "Engine::Physics::PhysicsSettings", "gravity": [0, -20, 0],
        "collisionMatrix": [{"a": "Ragdoll", "b": "Player", "collide": false},
                            {"a": "Ragdoll", "b": "Nowhere"},
                            {"a": "Late", "b": "Late", "collide": false}]})");
    Log::Capture log;
    PhysicsWorld& physics = Physics();
    // The pair for "Late" is resolved after this call: it must work below without having been
    // reported as unknown.
    Layers::SetName(9, "Late");  // the project's layers may be named after the system is installed
    EXPECT_EQ(physics.Native().Gravity(), Vector3(0, -20, 0)) << "read on first use";
    EXPECT_TRUE(log.Contains(Log::Level::Error, "unknown layer \"Nowhere\""));
    EXPECT_FALSE(log.Contains("\"Late\""));
    EXPECT_FALSE(physics.Native().Layers().Collide(9, 9));
    // Layer 9 is kept apart from itself only; its pair with layer 6 stays at the default.
    EXPECT_TRUE(physics.Native().Layers().Collide(9, 6));
    EXPECT_EQ(physics.Native().Layers().Name(6), "Ragdoll");
    Scene* scene = Load(R"({"objects": [)" + Ground() + R"(,
        {"name": "Floor", "layer": "Player", "position": [0, 2, 0], "behaviours": [
            {"type": "Engine::Physics::BoxCollider", "size": [10, 0.2, 10]}]},
        {"name": "Limb", "layer": "Ragdoll", "position": [-1, 4, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody"}, {"type": "Engine::Physics::SphereCollider"}]},
        {"name": "Box", "position": [1, 4, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody"}, {"type": "Engine::Physics::SphereCollider"}]}]})");
    _world->RunFrames(120);
    // The limb's layer doesn't collide with the floor's, so it comes to rest on the ground, with
    // its centre at the sphere's radius of 0.5.
    EXPECT_NEAR(Object(scene, "Limb")->GetTransform().Position().y, 0.5f, 0.02f) << "fell through the floor";
    // The floor's top is at 2 + 0.1 = 2.1, and the radius of 0.5 puts the ball's centre at 2.6.
    EXPECT_NEAR(Object(scene, "Box")->GetTransform().Position().y, 2.6f, 0.02f) << "landed on it";
}

// The gravity holds a string where a vector belongs. The error has to name the file, and the world
// still has to come up with usable values.
TEST_F(SettingsTest, ABrokenSettingsFileIsReportedAndDefaultsApply) {
    _assets.Write("physics.json", R"({"type": "Engine::Physics::PhysicsSettings", "gravity": "down"})");
    Log::Capture log;
    PhysicsWorld& physics = Physics();
    EXPECT_EQ(physics.Native().Gravity(), Vector3(0, -9.81f, 0));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "physics.json"));
    EXPECT_EQ(physics.Native().Layers().Index("Enemy"), 5) << "the project's layer names still apply";
}

using MeshTest = PhysicsSceneTest;

TEST_F(MeshTest, AMeshColliderFromATriangleAssetHoldsBodiesAndScalesWithItsObject) {
    _assets.Write("ramp.mesh.json", R"({"type": "Engine::Physics::TriangleListAsset",
        "vertices": [[-2, 0, -2], [2, 0, -2], [2, 0, 2], [-2, 0, 2]], "indices": [0, 2, 1, 0, 3, 2]})");
    // Has a single vertex, so indices 1 and 2 point past the end of the list.
    _assets.Write("broken.mesh.json", R"({"type": "Engine::Physics::TriangleListAsset",
        "vertices": [[0, 0, 0]], "indices": [0, 1, 2]})");
    Log::Capture log;
    // The ball starts over (3, 3): the deck spans -2 to 2 unscaled and -4 to 4 with its scale of
    // 2, so the ball lands only if the scale reaches the mesh.
    Scene* scene = Load(R"({"objects": [
        {"name": "Deck", "position": [0, 1, 0], "scale": [2, 1, 2], "behaviours": [
            {"type": "Engine::Physics::MeshCollider", "mesh": "ramp.mesh.json"}]},
        {"name": "Junk", "behaviours": [{"type": "Engine::Physics::MeshCollider", "mesh": "broken.mesh.json"}]},
        {"name": "Ball", "position": [3, 3, 3], "behaviours": [
            {"type": "Engine::Physics::Rigidbody"}, {"type": "Engine::Physics::SphereCollider"}]}]})");
    _world->RunFrames(90);
    // Deck height 1 plus the ball's radius 0.5.
    EXPECT_NEAR(Object(scene, "Ball")->GetTransform().Position().y, 1.5f, 0.02f)
        << "resting on the deck, which the object's scale widened to reach x = 3";
    EXPECT_TRUE(log.Contains(Log::Level::Error, "broken.mesh.json"));
    // Both the asset and the object that uses it are named in the log, so the fault can be traced
    // from either end.
    EXPECT_TRUE(log.Contains(Log::Level::Error, "\"Junk\""));
    // x = -3.5 is also outside the unscaled deck, so the queries must see the scaled shape too.
    auto hit = Raycast({-3.5f, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject().Name(), "Deck");
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);
}

// The collider is a child of a dynamic body but must end up static: absent from the body's shape,
// reported without a rigidbody, yet placed where its object goes.
TEST_F(MeshTest, AMeshColliderUnderABodyStaysOutOfTheBodyAndFollowsItsTransformLikeAnyStaticCollider) {
    Log::Capture log;
    Scene* scene = Load(R"({"objects": [
        {"name": "Cart", "position": [0, 2, 0], "behaviours": [{"type": "Engine::Physics::Rigidbody"}],
         "children": [{"name": "Shell", "behaviours": [{"type": "Engine::Physics::MeshCollider"}]}]}]})");
    auto mesh = TriangleMesh::Create({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 2, 1}, "shell");
    // The scene gives the collider no mesh; it receives one from code after loading.
    Object(scene, "Cart/Shell")->GetBehaviour<MeshCollider>()->SetMesh(mesh);
    _world->RunFrames(10);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "cannot join a body"));
    auto hit = Raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody.Get(), nullptr);
    // The height is read back from the object, so the check holds however far the body fell.
    const float shellY = Object(scene, "Cart/Shell")->GetTransform().Position().y;
    EXPECT_LT(shellY, 1.95f) << "the empty body fell, carrying the transform";
    EXPECT_NEAR(hit->point.y, shellY, 1e-4f);
}

}  // namespace
}  // namespace Engine::Physics::Test
