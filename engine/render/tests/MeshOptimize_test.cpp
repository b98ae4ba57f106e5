// Import-time mesh optimisation keeps every triangle (and so the picture) and skinned meshes get simpler
// levels of detail whose vertices keep their joints.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>

#include "engine/render/MeshOptimize.h"
#include "engine/render/Model.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/tests/GlTestSupport.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

// 36 bones, a tube of 37 rings (written by tools/make_skinned_models.py).
constexpr const char* kChain = "engine/skinning/tests/data/Chain.gltf";

using Corner = std::tuple<float, float, float, int>;  // position and first joint
using Triangle = std::array<Corner, 3>;

// The triangles as a sorted list, each starting at its smallest corner (winding kept).
std::vector<Triangle> Triangles(const MeshData& mesh) {
    // Two meshes give equal lists when they hold the same triangles, whatever their triangle order
    // or vertex numbering. Repeated triangles stay in the list, so a lost duplicate is noticed
    // too.
    std::vector<Triangle> out;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Triangle t;
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t v = mesh.indices[i + k];
            const Vector3& p = mesh.vertices[v].position;
            // Unskinned meshes have no skin entry to read, so their corners use joint 0.
            t[k] = {p.x, p.y, p.z, mesh.Skinned() ? mesh.skin[v].joints[0] : 0};
        }
        // Rotating keeps the cyclic order: (c, a, b) becomes (a, b, c), while the flipped (c, b,
        // a) becomes (a, c, b) and still compares as different. Sorting the corners would hide a
        // flipped triangle.
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
}

const MeshData& FirstMesh(const Model& model) {
    // at() throws on a model without meshes, which fails the test instead of reading past the end.
    // The reference lasts only as long as the model.
    return model.meshes.at(0).primitives.at(0).mesh;
}

}  // namespace

TEST(MeshOptimize, ImportKeepsEveryTriangleAndItsWindingInAnotherOrder) {
    const auto plain = LoadGltf(kChain, {.optimize = false, .levelsOfDetail = false});
    const auto optimized = LoadGltf(kChain);
    ASSERT_TRUE(plain && optimized);
    // Without this, an import that optimised nothing would pass the comparison below.
    EXPECT_NE(FirstMesh(*plain).indices, FirstMesh(*optimized).indices) << "the order did change";
    EXPECT_EQ(Triangles(FirstMesh(*plain)), Triangles(FirstMesh(*optimized)));
    // Vertices may be merged or dropped, but none may be added.
    EXPECT_LE(FirstMesh(*optimized).vertices.size(), FirstMesh(*plain).vertices.size());
}

TEST(MeshOptimize, SkinnedMeshesGetCoarserLevelsWhoseVerticesKeepTheirJoints) {
    const auto model = LoadGltf(kChain);
    ASSERT_TRUE(model);
    const ModelPrimitive& primitive = model->meshes.at(0).primitives.at(0);
    ASSERT_EQ(primitive.lods.size(), 2u);
    const size_t full = primitive.mesh.TriangleCount();
    // Starts at the full mesh, so the first level must be smaller than that and each later one
    // smaller than the level before it.
    size_t previous = full;
    for (size_t l = 0; l < primitive.lods.size(); ++l) {
        const MeshData& level = primitive.lods[l];
        // Level 0 would be the full mesh, so lods[0] is reported as level 1.
        SCOPED_TRACE(l + 1);
        EXPECT_TRUE(level.Validate());
        EXPECT_LT(level.TriangleCount(), previous);
        // The simplifier may miss its target by a quarter. For example, 1000 triangles at a
        // fraction of 0.5 may leave up to 625.
        EXPECT_LE(level.TriangleCount(), size_t(float(full) * kLodFractions[l] * 1.25f));
        previous = level.TriangleCount();
        // Every vertex left is one of the full mesh's, with the same joints and weights.
        for (size_t v = 0; v < level.vertices.size(); ++v) {
            bool found = false;
            // Exact comparison works because a level is expected to reuse vertices of the full
            // mesh, not to place new ones. Position, joints and weights must all match on the same
            // vertex, since vertices at one position may differ in skin.
            for (size_t w = 0; w < primitive.mesh.vertices.size() && !found; ++w)
                found = primitive.mesh.vertices[w].position == level.vertices[v].position &&
                        primitive.mesh.skin[w].joints == level.skin[v].joints &&
                        primitive.mesh.skin[w].weights == level.skin[v].weights;
            ASSERT_TRUE(found) << "vertex " << v;
        }
    }
    // Rigid meshes keep just the one level.
    const auto rigid = LoadGltf(kChain, {.optimize = true, .levelsOfDetail = false});
    // This is the same chain loaded with levelsOfDetail off, so the empty list shows that the
    // option controls the extra levels.
    EXPECT_TRUE(rigid->meshes[0].primitives[0].lods.empty());
}

TEST(MeshOptimize, AFlatShadedMeshStillSimplifiesAndStaysFlat) {
    // A sphere with every face on its own three vertices (its own normal, the way flat-shaded models
    // come): every edge is a seam.
    const MeshData smooth = Primitives::Sphere();
    MeshData flat;
    for (size_t i = 0; i + 2 < smooth.indices.size(); i += 3) {
        const Vector3 a = smooth.vertices[smooth.indices[i]].position;
        const Vector3 b = smooth.vertices[smooth.indices[i + 1]].position;
        const Vector3 c = smooth.vertices[smooth.indices[i + 2]].position;
        Vector3 n = glm::normalize(glm::cross(b - a, c - a));
        // The sphere is centred on the origin, so the position of a corner points outward and can
        // decide the side.
        if (glm::dot(n, a) < 0) n = -n;  // outward
        for (const Vector3& p : {a, b, c}) {
            // Pushed before the vertex is added, while size() is still the index that the vertex
            // will get. Swapping the two lines would shift every index by one.
            flat.indices.push_back(static_cast<uint32_t>(flat.vertices.size()));
            flat.vertices.push_back({p, n, {0, 0}, {1, 1, 1, 1}});
            // Corners above y = 0 follow joint 1 and the others joint 0, each with full weight, so
            // the mesh also has a joint boundary around its middle.
            flat.skin.push_back({{static_cast<uint8_t>(p.y > 0 ? 1 : 0), 0, 0, 0}, {1, 0, 0, 0}});
        }
    }
    const std::optional<MeshData> level = SimplifyMesh(flat, 0.5f);
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->Validate());
    EXPECT_LE(level->TriangleCount(), size_t(float(flat.TriangleCount()) * 0.5f * 1.25f));
    for (size_t i = 0; i + 2 < level->indices.size(); i += 3) {
        const Vertex& a = level->vertices[level->indices[i]];
        const Vertex& b = level->vertices[level->indices[i + 1]];
        const Vertex& c = level->vertices[level->indices[i + 2]];
        Vector3 face = glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
        // Turned outward like the input normals, so this test judges the shading normals and not
        // the winding.
        if (glm::dot(face, a.position) < 0) face = -face;
        // A dot product of 0.8 is an angle of about 37 degrees. A corner may carry the normal of a
        // nearby face, but not one that points well away from its triangle.
        for (const Vertex* v : {&a, &b, &c})
            EXPECT_GT(glm::dot(v->normal, face), 0.8f) << "triangle " << i / 3 << ": a corner faces away";
    }
}

TEST(MeshOptimize, TheOptimisedMeshDrawsTheSamePixels) {
    const auto plain = LoadGltf(kChain, {.optimize = false, .levelsOfDetail = false});
    const auto optimized = LoadGltf(kChain);
    ASSERT_TRUE(plain && optimized);
    for (GraphicsApi api : {GraphicsApi::OpenGL33, GraphicsApi::OpenGLES30}) {
        SCOPED_TRACE(api == GraphicsApi::OpenGL33 ? "desktop GL" : "GLES 3.0");
        // When no context can be made, the macro skips the whole test and not just this API, so a
        // failure on desktop GL also leaves GLES untried.
        RENDER_TEST_WINDOW(window, api);
        Renderer& renderer = window->GetRenderer();
        Image images[2];
        for (int i = 0; i < 2; ++i) {
            const Model& model = i == 0 ? *plain : *optimized;
            // Uploaded and released within one pass, so both models are drawn by the same
            // renderer, one after the other.
            UploadedModel uploaded = UploadModel(renderer, model);
            Frame frame;
            Camera camera;
            camera.position = {0.4f, 1.8f, -2.5f};
            camera.rotation = Math::Euler({10, -10, 0});
            frame.cameras.push_back(camera);
            frame.light.direction = {0.4f, -0.6f, 0.7f};
            // Turned so the tube's far side is behind its near side: the draw order matters to no pixel.
            AddModelInstances(frame, model, uploaded, glm::mat4_cast(Math::Euler({0, 0, 20})));
            renderer.Render(frame);
            // Read back before the next pass draws over the picture.
            images[i] = renderer.ReadPixels();
            ReleaseModel(renderer, uploaded);
        }
        ASSERT_FALSE(images[0].Empty());
        int drawn = 0, differ = 0;
        for (int y = 0; y < images[0].height; ++y)
            for (int x = 0; x < images[0].width; ++x) {
                // The camera keeps its default clear colour, so a pixel that differs from
                // Camera{}.clearColor belongs to the tube. Each true adds 1.
                drawn += !Testing::Near(images[0].Pixel(x, y), Camera{}.clearColor, 0.01f);
                differ += !Testing::Near(images[0].Pixel(x, y), images[1].Pixel(x, y), 0.01f);
            }
        // Two blank pictures would also be equal, so the tube must be seen to cover something.
        EXPECT_GT(drawn, 300) << "the tube fills part of the picture";
        EXPECT_EQ(differ, 0);
    }
}
