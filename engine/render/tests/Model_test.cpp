// glTF import: hierarchy, axis conversion, materials and the picture it makes.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <fstream>

#include "GlTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Model.h"
#include "engine/testing/TempFolder.h"

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

namespace {

namespace fs = std::filesystem;

// A 2 x 2 quad in glTF's own axes, front toward +z, on a child node; optionally textured.
struct GltfFixture {
    // Must stay above dir: members are initialised in the order they are declared, and dir asks
    // the folder for its path. The fixture has to outlive each use of the files.
    Engine::Testing::TempFolder folder{"render-gltf"};
    fs::path dir = folder.Path();

    // Each call overwrites the same quad.gltf and quad.bin and returns the same path, so a model
    // must be loaded before the next call.
    fs::path Write(bool textured, const std::string& alphaMode = "OPAQUE",
                   std::vector<double> bodyRotation = {0, 0, 0, 1},
                   std::vector<double> headPosition = {0, 2, 0}) {
        const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const float uvs[] = {0, 1, 1, 1, 1, 0, 0, 0};
        // The two triangles share the diagonal from corner 0 to corner 2 and run counter-clockwise
        // seen from +z, which is the front in glTF.
        const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        std::string bin;
        const auto append = [&](const void* p, size_t n) { bin.append(static_cast<const char*>(p), n); };
        // The order must match the offsets written in bufferViews: positions take 4 * 3 * 4 = 48
        // bytes, normals 48 more, texture coordinates 4 * 2 * 4 = 32 and indices 6 * 2 = 12, so
        // they start at 0, 48, 96 and 128.
        append(positions, sizeof positions);
        append(normals, sizeof normals);
        append(uvs, sizeof uvs);
        append(indices, sizeof indices);
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // anyone loads the file.
        std::ofstream(dir / "quad.bin", std::ios::binary) << bin;

        using nlohmann::json;
        // Kept apart from the document because the textured variant still changes it; it is added
        // only at the end.
        json material = {{"name", "paint"},
                         {"alphaMode", alphaMode},
                         {"pbrMetallicRoughness", {{"baseColorFactor", {1.0, 0.0, 0.0, 1.0}}}}};
        json doc = {
            {"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", {0}}}}},
            {"nodes",
             {{{"name", "Body"},
               {"translation", {1.0, 0.0, 0.0}},
               {"rotation", bodyRotation},
               {"children", {1}}},
              {{"name", "Head"}, {"translation", headPosition}, {"mesh", 0}}}},
            {"meshes",
             {{{"name", "quad"},
               {"primitives",
                {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}},
                  {"indices", 3},
                  {"material", 0}}}}}}},
            {"buffers", {{{"uri", "quad.bin"}, {"byteLength", bin.size()}}}},
            {"bufferViews",
             {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 48}},
              {{"buffer", 0}, {"byteOffset", 48}, {"byteLength", 48}},
              {{"buffer", 0}, {"byteOffset", 96}, {"byteLength", 32}},
              {{"buffer", 0}, {"byteOffset", 128}, {"byteLength", 12}}}},
            {"accessors",
             {{{"bufferView", 0},
               {"componentType", 5126},
               {"count", 4},
               {"type", "VEC3"},
               {"min", {-1, -1, 0}},
               {"max", {1, 1, 0}}},
              {{"bufferView", 1}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}},
              {{"bufferView", 2}, {"componentType", 5126}, {"count", 4}, {"type", "VEC2"}},
              {{"bufferView", 3}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}}}},
        };
        if (textured) {
            Image green = Image::Filled(2, 2, {0, 1, 0, 1});
            SavePng(dir / "green.png", green);
            doc["images"] = json::array({{{"uri", "green.png"}}});
            doc["textures"] = json::array({{{"source", 0}}});
            // The factor multiplies the texture, so it has to be white here. Left at red, it would
            // turn the green texture black.
            material["pbrMetallicRoughness"]["baseColorFactor"] = {1.0, 1.0, 1.0, 1.0};
            material["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
        }
        // json::array: a one-element braced list assigned to a json is a copy of the element on clang.
        doc["materials"] = json::array({material});
        const fs::path path = dir / "quad.gltf";
        std::ofstream(path) << doc.dump();
        return path;
    }
};

}  // namespace

TEST(Gltf, KeepsTheNodeHierarchyInLeftHandedAxes) {
    GltfFixture files;
    const auto model = LoadGltf(files.Write(false));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->nodes.size(), 2u);
    EXPECT_EQ(model->roots, std::vector<int>{0});
    const int head = model->FindNode("Head");
    ASSERT_EQ(head, 1);
    EXPECT_EQ(model->nodes[1].parent, 0);
    EXPECT_EQ(model->nodes[0].children, std::vector<int>{1});
    EXPECT_EQ(model->nodes[0].position, Vector3(-1, 0, 0)) << "x mirrored";
    // Column 3 of a matrix is its translation. NodeMatrix includes the parent, so the mirrored
    // body at (-1, 0, 0) plus the head's (0, 2, 0) gives (-1, 2, 0).
    const Vector3 headWorld(model->NodeMatrix(head)[3]);
    EXPECT_EQ(headWorld, Vector3(-1, 2, 0));

    ASSERT_EQ(model->meshes.size(), 1u);
    ASSERT_EQ(model->meshes[0].primitives.size(), 1u);
    const MeshData& mesh = model->meshes[0].primitives[0].mesh;
    ASSERT_EQ(mesh.TriangleCount(), 2u);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[i]];
        // Mirroring x alone would flip the faces: corners 0, 1, 2 become (1, -1, 0), (-1, -1, 0),
        // (-1, 1, 0) and their cross product has z = -4, against the normal. The importer must
        // therefore reverse the winding as well.
        const Vector3 face = glm::cross(mesh.vertices[mesh.indices[i + 1]].position - a.position,
                                        mesh.vertices[mesh.indices[i + 2]].position - a.position);
        EXPECT_GT(glm::dot(face, a.normal), 0) << "front stays on the side the normals point to";
        // Mirroring x leaves a normal along z as it was.
        EXPECT_EQ(a.normal, Vector3(0, 0, 1));
    }
    ASSERT_EQ(model->materials.size(), 1u);
    EXPECT_EQ(model->materials[0].name, "paint");
    EXPECT_EQ(model->materials[0].baseColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(model->materials[0].blend, BlendMode::Opaque);
}

TEST(Gltf, RotatedParentsPlaceChildrenWhereTheMirrorPutsThem) {
    GltfFixture files;
    // Body turned +90 degrees about y (glTF stores x, y, z, w); Head one metre along the body's x.
    const double h = std::sqrt(0.5);
    // A quaternion holds half the angle, so 90 degrees about y needs sin 45 and cos 45, which are
    // both h.
    const auto model = LoadGltf(files.Write(false, "OPAQUE", {0, h, 0, h}, {1, 2, 0}));
    ASSERT_TRUE(model);
    const Matrix4 head = model->NodeMatrix(model->FindNode("Head"));
    // In glTF's right-handed axes the head is at (1, 0, 0) + R(1, 2, 0) = (1, 2, -1) and the quad's front
    // (+z) turns to +x. Mirrored: (-1, 2, -1) and -x.
    const Vector3 position(head[3]);
    EXPECT_NEAR(position.x, -1, 1e-5);
    EXPECT_NEAR(position.y, 2, 1e-5);
    EXPECT_NEAR(position.z, -1, 1e-5);
    // With w = 0 the vector is a direction, so the translation of the matrix does not touch it.
    const Vector3 front = glm::normalize(Vector3(head * Vector4(0, 0, 1, 0)));
    EXPECT_NEAR(front.x, -1, 1e-5);
    EXPECT_NEAR(front.z, 0, 1e-5);
}

TEST(Gltf, AlphaModesMapToBlendModes) {
    GltfFixture files;
    // Both calls write the same file, and each model is loaded before the file changes again.
    EXPECT_EQ(LoadGltf(files.Write(false, "BLEND"))->materials[0].blend, BlendMode::AlphaBlend);
    EXPECT_EQ(LoadGltf(files.Write(false, "MASK"))->materials[0].blend, BlendMode::Cutout);
}

TEST(Gltf, BrokenOrMissingFilesFailWithTheirName) {
    GltfFixture files;
    // One capture spans all three broken files, so the count at the end adds up their errors.
    Log::Capture capture;
    EXPECT_FALSE(LoadGltf(files.dir / "nowhere.gltf"));
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "nowhere.gltf"));
    std::ofstream(files.dir / "junk.gltf") << "{ this is not json";
    EXPECT_FALSE(LoadGltf(files.dir / "junk.gltf"));
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "junk.gltf"));
    // A buffer that is shorter than its accessors say.
    const fs::path good = files.Write(false);
    // Replaces the 140 bytes that the document describes with 5, while the JSON itself stays
    // valid.
    std::ofstream(files.dir / "quad.bin", std::ios::binary) << "short";
    const auto truncated = LoadGltf(good);
    // Refusing the file and importing it without the quad are both accepted; what must not happen
    // is a primitive built from bytes that are not there.
    EXPECT_TRUE(!truncated || truncated->meshes.empty() || truncated->meshes[0].primitives.empty());
    // At least one error for each of the three files, so the truncated buffer may not pass in
    // silence.
    EXPECT_GE(capture.Count(Log::Level::Error), 3u);
}

// Every node reachable from the roots, each counted; a revisit means the hierarchy is not a tree.
std::vector<int> VisitsFromRoots(const Model& model) {
    // Nodes that no root leads to keep 0, so a lost node shows up as clearly as one reached twice.
    std::vector<int> visits(model.nodes.size(), 0);
    std::vector<int> open(model.roots.begin(), model.roots.end());
    while (!open.empty()) {
        const int node = open.back();
        open.pop_back();
        // Stops at the first second visit, because a cycle would otherwise keep the stack filled
        // forever. The 2 left behind cannot match an expected list of ones.
        if (++visits[static_cast<size_t>(node)] > 1) break;
        for (int child : model.nodes[static_cast<size_t>(node)].children)
            open.push_back(child);
    }
    return visits;
}

TEST(Gltf, HierarchiesWithCyclesOrSharedChildrenBecomeTrees) {
    struct Case {
        const char* what;
        const char* nodes;
        std::vector<int> reached;  // how often each node is reached from the roots
    };
    // Each case expects ones throughout: the importer must drop the surplus links yet keep every
    // node reachable. In the first case, 0 to 1 and 1 to 2 stay and the link from 2 back to 1
    // goes.
    const Case cases[] = {
        {"a cycle below the root", R"([{"children": [1]}, {"children": [2]}, {"children": [1]}])", {1, 1, 1}},
        {"a cycle through the root", R"([{"children": [1]}, {"children": [0]}])", {1, 1}},
        {"a child with two parents", R"([{"children": [2, 1]}, {"children": [2]}, {}])", {1, 1, 1}},
        {"a child listed twice", R"([{"children": [1, 1]}, {}])", {1, 1}},
    };
    GltfFixture files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only node 0 is a scene root, so the other nodes can be reached only through child links.
        std::ofstream(files.dir / "odd.gltf")
            << R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": )" << c.nodes << "}";
        const auto model = LoadGltf(files.dir / "odd.gltf");
        ASSERT_TRUE(model);
        EXPECT_EQ(VisitsFromRoots(*model), c.reached);
        // The links must agree in both directions: whoever lists a child must also be the parent
        // which that child names.
        for (size_t n = 0; n < model->nodes.size(); ++n)
            for (int child : model->nodes[n].children)
                EXPECT_EQ(model->nodes[static_cast<size_t>(child)].parent, static_cast<int>(n));
    }
}

TEST(Gltf, FilesNestedTooDeepAreRefusedWithTheirName) {
    std::string chain;
    // Node i has node i + 1 as its only child, and an empty node 200 closes the list, so the chain
    // is 201 levels deep and passes the limit of 128.
    for (int i = 0; i < 200; ++i)
        chain += (i ? ", " : "") + std::string(R"({"children": [)") + std::to_string(i + 1) + "]}";
    chain += ", {}";
    // Here the JSON values themselves are nested 10000 deep inside a single node, so the limit has
    // to apply to the parsing and not just to the node tree.
    std::string extras(10000, '[');
    extras += std::string(10000, ']');
    struct Case {
        std::string nodes;
        std::string error;
    };
    // The second message is also part of the first, so only the first case tells which of the two
    // limits was hit.
    const Case cases[] = {
        {"[" + chain + "]", "nodes nested deeper than 128 levels"},
        {R"([{"extras": )" + extras + "}]", "nested deeper than 128 levels"},
    };
    GltfFixture files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::ofstream(files.dir / "deep.gltf")
            << R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": )" << c.nodes << "}";
        // A fresh capture for each case, so the messages of one file cannot satisfy the checks of
        // the next.
        Log::Capture capture;
        EXPECT_FALSE(LoadGltf(files.dir / "deep.gltf"));
        EXPECT_TRUE(capture.Contains(Log::Level::Error, "deep.gltf"));
        EXPECT_TRUE(capture.Contains(Log::Level::Error, c.error));
    }
}

TEST(Gltf, ImportedModelDrawsWithItsMaterialFacingItsFront) {
    RENDER_TEST_WINDOW(window);
    Renderer& r = window->GetRenderer();
    GltfFixture files;
    for (bool textured : {false, true}) {
        SCOPED_TRACE(textured ? "base-colour texture" : "base-colour factor");
        const auto model = LoadGltf(files.Write(textured));
        ASSERT_TRUE(model);
        UploadedModel gpu = UploadModel(r, *model, "quad");
        // Only the textured variant names an image, so the plain one must upload no texture.
        ASSERT_EQ(gpu.textures.size(), textured ? 1u : 0u);
        Frame frame;
        // The same direction as the camera's view below, so the light meets the quad's front
        // squarely.
        frame.light.direction = {0, 0, -1};
        Camera cam;
        // Blue is neither of the material colours, so background, factor and texture can be told
        // apart.
        cam.clearColor = {0, 0, 1, 1};
        // The asset's front faces +z: look at it from +z, toward -z. The head node sits at (-1, 2, 0).
        cam.position = {-1, 2, 5};
        // An unrotated camera looks along +z; a yaw of 180 degrees turns it toward -z.
        cam.rotation = Math::Euler({0, 180, 0});
        frame.cameras.push_back(cam);
        AddModelInstances(frame, *model, gpu, Matrix4(1.0f));
        // The body node has no mesh, so only the head adds an instance.
        ASSERT_EQ(frame.meshes.size(), 1u);
        r.Render(frame);
        Image img = r.ReadPixels();
        const Color expected = textured ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
        // The window is 160 by 120 by default, so this is its centre pixel, and the camera's axis
        // runs through the middle of the quad.
        EXPECT_TRUE(Near(img.Pixel(80, 60), expected, 0.05f));
        // From behind, the single-sided quad is culled.
        frame.cameras[0].position = {-1, 2, -5};
        // With no rotation the camera looks along +z and so sees the back of the quad.
        frame.cameras[0].rotation = glm::identity<Quaternion>();
        r.Render(frame);
        img = r.ReadPixels();
        // The blue clear colour must show through where the quad was.
        EXPECT_TRUE(Near(img.Pixel(80, 60), {0, 0, 1, 1}));
        // Released in each pass because the next one uploads its own model to the same renderer.
        ReleaseModel(r, gpu);
    }
}
