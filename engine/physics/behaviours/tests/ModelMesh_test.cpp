// Mesh colliders from glTF model files: the same axes as the renderer draws them in.
#include "engine/core/Log.h"
#include "engine/physics/behaviours/MeshCollider.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/physics/behaviours/tests/Fixture.h"

#include <nlohmann/json.hpp>

namespace Engine::Physics::Test {
namespace {

// Tests here have to call WriteModel() before the Load() that names the model, because the
// colliders find the file by its path. Only the collider settings differ between the scenes.
class ModelMeshTest : public PhysicsSceneTest {
protected:
    /// A flat 4 x 4 floor mesh "floor" on a node moved 3 m along glTF's +x, and a small "crate" mesh at its
    /// origin.
    void WriteModel() {
        const float floor[] = {-2, 0, -2, 2, 0, -2, 2, 0, 2, -2, 0, 2};
        // Wound counter-clockwise seen from above: for the first triangle (4, 0, 4) x (4, 0, 0) =
        // (0, 16, 0), so the floor faces +y, towards the rays cast down on it.
        const uint16_t floorIndices[] = {0, 2, 1, 0, 3, 2};
        // One triangle at height 1, so a hit on the crate can be told from a hit on the floor by
        // its y alone.
        const float crate[] = {-0.5f, 1, -0.5f, 0.5f, 1, -0.5f, 0, 1, 0.5f};
        const uint16_t crateIndices[] = {0, 2, 1};
        std::string bin;
        const auto append = [&](const void* p, size_t n) { bin.append(static_cast<const char*>(p), n); };
        append(floor, sizeof floor);
        append(floorIndices, sizeof floorIndices);
        append(crate, sizeof crate);
        append(crateIndices, sizeof crateIndices);
        // The four blocks take 48 + 12 + 36 + 6 = 102 bytes; two more bring the buffer to 104, a
        // multiple of four. The buffer's byteLength below comes from bin.size(), so it includes
        // them.
        bin.append(2, '\0');
        _assets.Write("models/yard.bin", bin);
        using nlohmann::json;
        // The brace depth matters: nlohmann turns a list made up of pairs that start with a string
        // into an object, and other lists into arrays. The byte offsets 0, 48, 60 and 96 are the
        // running sums of the blocks appended above and must change with them.
        const json doc = {
            {"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", {0, 1}}}}},
            {"nodes",
             {{{"name", "Ground"}, {"translation", {3.0, 0.0, 0.0}}, {"mesh", 0}},
              {{"name", "Box"}, {"mesh", 1}}}},
            {"meshes",
             {{{"name", "floor"}, {"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}},
              {{"name", "crate"}, {"primitives", {{{"attributes", {{"POSITION", 2}}}, {"indices", 3}}}}}}},
            {"buffers", {{{"uri", "yard.bin"}, {"byteLength", bin.size()}}}},
            {"bufferViews",
             {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 48}},
              {{"buffer", 0}, {"byteOffset", 48}, {"byteLength", 12}},
              {{"buffer", 0}, {"byteOffset", 60}, {"byteLength", 36}},
              {{"buffer", 0}, {"byteOffset", 96}, {"byteLength", 6}}}},
            {"accessors",
             {{{"bufferView", 0},
               {"componentType", 5126},
               {"count", 4},
               {"type", "VEC3"},
               {"min", {-2, 0, -2}},
               {"max", {2, 0, 2}}},
              {{"bufferView", 1}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}},
              {{"bufferView", 2},
               {"componentType", 5126},
               {"count", 3},
               {"type", "VEC3"},
               {"min", {-0.5, 1, -0.5}},
               {"max", {0.5, 1, 0.5}}},
              {{"bufferView", 3}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
        };
        _assets.Write("models/yard.gltf", doc.dump());
    }
};

// Two objects use the same file, one naming a mesh and one not. The second sits 10 m up so that
// its triangles stay out of reach of the short rays.
TEST_F(ModelMeshTest, TrianglesComeFromTheNamedMeshInTheRenderersAxes) {
    WriteModel();
    Scene* scene = Load(R"({"objects": [
        {"name": "Yard", "behaviours": [
            {"type": "Engine::Physics::MeshCollider", "model": "models/yard.gltf", "modelMesh": "floor"}]},
        {"name": "All", "position": [0, 10, 0], "behaviours": [
            {"type": "Engine::Physics::MeshCollider", "model": "models/yard.gltf"}]}]})");
    (void)scene;
    // glTF's +x is our -x: the floor spans x from -5 to -1.
    auto hit = Raycast({-4.5f, 5, 0}, {0, -1, 0}, 6);
    // A length of 6 takes the ray from y = 5 to y = -1, below everything that "All" holds.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject().Name(), "Yard");
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
    // Without the mirroring the floor would span x from 1 to 5 and this ray would hit it.
    EXPECT_FALSE(Raycast({4.5f, 5, 0}, {0, -1, 0}, 6)) << "nothing on the unmirrored side";
    // The crate triangle lies over x = 0 at height 1, inside this ray's path, while the floor ends
    // at x = -1.
    EXPECT_FALSE(Raycast({0, 5, 0}, {0, -1, 0}, 6)) << "the crate mesh was left out";
    auto crate = Raycast({0, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->collider->GetGameObject().Name(), "All");
    // The object's height 10 plus the crate's own 1.
    EXPECT_NEAR(crate->point.y, 11.0f, 1e-4f) << "every mesh when none is named";
}

TEST_F(ModelMeshTest, AMissingModelOrMeshIsLoggedAndMakesNoCollider) {
    WriteModel();
    Log::Capture log;
    Load(R"({"objects": [
        {"name": "Lost", "behaviours": [{"type": "Engine::Physics::MeshCollider", "model": "models/none.gltf"}]},
        {"name": "Wrong", "behaviours": [
            {"type": "Engine::Physics::MeshCollider", "model": "models/yard.gltf", "modelMesh": "roof"}]}]})");
    // The errors are checked after a few frames, so the test doesn't depend on whether they come
    // at load or later.
    _world->RunFrames(3);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "none.gltf"));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "no triangles in mesh roof"));
    // The radius covers both objects at the origin, so an empty result means neither of them got a
    // collider.
    EXPECT_TRUE(OverlapSphere({0, 0, 0}, 100).empty());
}

}  // namespace
}  // namespace Engine::Physics::Test
