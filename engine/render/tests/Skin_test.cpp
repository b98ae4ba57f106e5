// Skinned meshes: import of skins and animations, and GPU skinning on real pixels.
#include <nlohmann/json.hpp>

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>

#include "GlTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Model.h"
#include "engine/testing/TempFolder.h"

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A strip 1 wide and 2 tall in glTF's axes, front toward +z, rows at y = 0, 1 and 2. Joint 0 ("Root", at the
// origin) holds the bottom row, joint 1 ("Tip", one metre up and half a metre along x) the top row, and the
// middle row is shared half and half (stored unnormalised). One animation turns the tip and steps the root.
struct SkinFixture {
    // Declared before dir, whose initialiser calls folder.Path(): members are built in declaration
    // order, so swapping the two would read a folder that does not exist yet.
    Engine::Testing::TempFolder folder{"render-skin"};
    fs::path dir = folder.Path();

    // Vertex v stands in row v / 2, even ones at x = -0.5 and odd ones at x = 0.5, so vertices 0,
    // 3 and 5 sample one row each.
    std::vector<float> positions = {-0.5f, 0, 0, 0.5f,  0, 0, -0.5f, 1, 0,
                                    0.5f,  1, 0, -0.5f, 2, 0, 0.5f,  2, 0};
    // Two triangles per square, counter-clockwise seen from +z: 0, 1, 3 and 0, 3, 2 fill the lower
    // square, the rest the upper one.
    std::vector<uint16_t> indices = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    // Four slots per vertex, holding places in the skin's joint list rather than node indices.
    // Vertices 2 and 3 name joints 0 and 1; a slot with weight 0 has no effect, whatever it names.
    std::vector<uint8_t> joints = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // The middle row's weights add up to 0.6, so a correct import has to divide by the sum: 0.3 /
    // 0.6 = 0.5 for each joint.
    std::vector<float> weights = {1,    0,    0, 0, 1, 0, 0, 0, 0.3f, 0.3f, 0, 0,
                                  0.3f, 0.3f, 0, 0, 1, 0, 0, 0, 1,    0,    0, 0};
    // Column-major: identity, and a translation by (-0.5, -1, 0).
    std::vector<float> inverseBinds = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,     0,  0, 1,
                                       1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.5f, -1, 0, 1};
    // Both samplers read these two keys, so damage done here hits both channels; the last key
    // gives the clip its duration of 1.
    std::vector<float> times = {0, 1};
    // Quaternions as x, y, z, w: no turn at time 0, then 90 degrees about z at time 1, where the
    // sine and cosine of the half angle are both sqrt(0.5).
    std::vector<float> rotations = {0, 0, 0, 1, 0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};
    std::vector<float> steps = {1, 0, 0, 2, 0, 0};

    // Each array in its own buffer view, in the order of the accessors below.
    json Document(std::string& bin) const {
        // A view's index is its place in this array, and each accessor below uses the view with
        // its own index. The order of the add calls is therefore part of the document's contract.
        json views = json::array();
        // Takes the offset from bin's size before appending, so each view starts where the padded
        // bytes of the previous one end.
        const auto add = [&](const void* p, size_t bytes) {
            views.push_back({{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes}});
            bin.append(static_cast<const char*>(p), bytes);
            // Keeps the next view on a 4-byte boundary, which float data needs. The padding is
            // left out of byteLength; 6 bytes of indices, say, would be followed by 2 zeros.
            while (bin.size() % 4)
                bin.push_back('\0');
        };
        // Gives positions index 0, indices 1, joints 2, weights 3, inverse binds 4, times 5,
        // rotations 6 and steps 7. The mesh, skin and samplers below use these numbers, and so do
        // the tests that edit accessors.
        add(positions.data(), positions.size() * 4);
        add(indices.data(), indices.size() * 2);
        add(joints.data(), joints.size());
        add(weights.data(), weights.size() * 4);
        add(inverseBinds.data(), inverseBinds.size() * 4);
        add(times.data(), times.size() * 4);
        add(rotations.data(), rotations.size() * 4);
        add(steps.data(), steps.size() * 4);
        // Counts come from the array sizes, so a test may resize an array before Write: 24
        // rotation floats become 6 VEC4 elements without any edit to the document.
        const auto accessor = [](int view, int component, size_t count, const char* type) {
            return json{{"bufferView", view}, {"componentType", component}, {"count", count}, {"type", type}};
        };
        // Built last, since it needs the finished views and the final size of bin. Nodes are 0
        // Strip, 1 Root and 2 Tip; the skin lists nodes 1 and 2, so a vertex's joint 1 means node
        // 2.
        return {
            {"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", {0, 1}}}}},
            {"nodes",
             {{{"name", "Strip"}, {"mesh", 0}, {"skin", 0}},
              {{"name", "Root"}, {"children", {2}}},
              {{"name", "Tip"}, {"translation", {0.5, 1.0, 0.0}}}}},
            {"meshes",
             {{{"name", "strip"},
               {"primitives",
                {{{"attributes", {{"POSITION", 0}, {"JOINTS_0", 2}, {"WEIGHTS_0", 3}}}, {"indices", 1}}}}}}},
            {"skins", {{{"name", "rig"}, {"joints", {1, 2}}, {"inverseBindMatrices", 4}, {"skeleton", 1}}}},
            {"animations",
             {{{"name", "bend"},
               {"samplers",
                {{{"input", 5}, {"output", 6}, {"interpolation", "LINEAR"}},
                 {{"input", 5}, {"output", 7}, {"interpolation", "STEP"}}}},
               {"channels",
                {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "rotation"}}}},
                 {{"sampler", 1}, {"target", {{"node", 1}, {"path", "translation"}}}}}}}}},
            {"buffers", {{{"uri", "strip.bin"}, {"byteLength", bin.size()}}}},
            {"bufferViews", views},
            {"accessors",
             {accessor(0, 5126, positions.size() / 3, "VEC3"), accessor(1, 5123, indices.size(), "SCALAR"),
              accessor(2, 5121, joints.size() / 4, "VEC4"), accessor(3, 5126, weights.size() / 4, "VEC4"),
              accessor(4, 5126, inverseBinds.size() / 16, "MAT4"), accessor(5, 5126, times.size(), "SCALAR"),
              accessor(6, 5126, rotations.size() / 4, "VEC4"), accessor(7, 5126, steps.size() / 3, "VEC3")}},
        };
    }

    // Saves the buffer and the document and returns the document's path. The edit sees finished
    // JSON and cannot reach the binary data, so changes to the arrays must be made before this
    // call. A second call overwrites both files.
    fs::path Write(const std::function<void(json&)>& edit = {}) const {
        std::string bin;
        json doc = Document(bin);
        if (edit) edit(doc);
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before anyone loads the file. Binary mode keeps them from being translated as text.
        std::ofstream(dir / "strip.bin", std::ios::binary) << bin;
        const fs::path path = dir / "strip.gltf";
        std::ofstream(path) << doc.dump();
        return path;
    }
};

// Compares element by element with an absolute tolerance, which suits the small rotations and
// offsets used here. In glm the first index is the column, so a translation sits in a[3].
bool NearMatrix(const Matrix4& a, const Matrix4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-5f) return false;
    return true;
}

}  // namespace

// Loads the unedited fixture and follows the skin from its joint list through the vertex weights
// to the palette, where an error in mirroring would show as a bone that is not the identity at
// rest.
TEST(GltfSkin, ImportsJointsInverseBindsAndWeightsInLeftHandedAxes) {
    SkinFixture files;
    const auto model = LoadGltf(files.Write());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->skins.size(), 1u);
    const ModelSkin& skin = model->skins[0];
    EXPECT_EQ(skin.name, "rig");
    // These are node indices, kept in file order, because the joint numbers stored in the vertices
    // are places in this list.
    EXPECT_EQ(skin.joints, (std::vector<int>{1, 2}));
    EXPECT_EQ(skin.skeleton, 1);
    EXPECT_EQ(model->nodes[0].skin, 0);
    // An assertion rather than an expectation, because the lines below index both matrices.
    ASSERT_EQ(skin.inverseBinds.size(), 2u);
    EXPECT_TRUE(NearMatrix(skin.inverseBinds[0], Matrix4(1.0f)));
    // The tip's bind is mirrored with the nodes: its inverse undoes the node's mirrored place.
    EXPECT_TRUE(NearMatrix(skin.inverseBinds[1], glm::inverse(model->NodeMatrix(2))));
    // Column 3 is the translation. The file holds (-0.5, -1, 0) and the mirror negates x only,
    // giving (0.5, -1, 0).
    EXPECT_EQ(Vector3(skin.inverseBinds[1][3]), Vector3(0.5f, -1, 0));

    const MeshData& mesh = model->meshes[0].primitives[0].mesh;
    ASSERT_TRUE(mesh.Skinned());
    ASSERT_EQ(mesh.skin.size(), 6u);
    struct Expected {
        size_t vertex;
        uint8_t joint0, joint1;
        float weight0, weight1;
    };
    // One vertex from each row: fully on the root, shared, and fully on the tip. The shared one is
    // where normalising shows, 0.3 becoming 0.5.
    for (const Expected& e :
         {Expected{0, 0, 0, 1, 0}, Expected{3, 0, 1, 0.5f, 0.5f}, Expected{5, 1, 0, 1, 0}}) {
        SCOPED_TRACE(e.vertex);
        EXPECT_EQ(mesh.skin[e.vertex].joints[0], e.joint0);
        EXPECT_EQ(mesh.skin[e.vertex].joints[1], e.joint1);
        EXPECT_NEAR(mesh.skin[e.vertex].weights[0], e.weight0, 1e-6f) << "weights sum to 1";
        EXPECT_NEAR(mesh.skin[e.vertex].weights[1], e.weight1, 1e-6f);
    }
    // In the rest pose every bone is the identity: the mesh sits where it was modelled.
    std::vector<Matrix4> nodes, palette;
    // The list is indexed by node, not by joint, so it must cover all three nodes for the skin's
    // entries 1 and 2 to be found.
    for (int n = 0; n < 3; ++n)
        nodes.push_back(model->NodeMatrix(n));
    // At rest the tip's node matrix moves by (-0.5, 1, 0) and its inverse bind by (0.5, -1, 0),
    // which cancel out.
    SkinPalette(*model, 0, nodes, 0, palette);
    ASSERT_EQ(palette.size(), 2u);
    for (const Matrix4& bone : palette)
        EXPECT_TRUE(NearMatrix(bone, Matrix4(1.0f)));
}

// Checks both channels of the fixture's clip. Each path is mirrored in its own way: a rotation
// changes the sign of y and z, a translation that of x.
TEST(GltfSkin, ImportsAnimationChannelsMirroredWithTheirInterpolation) {
    SkinFixture files;
    const auto model = LoadGltf(files.Write());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->animations.size(), 1u);
    const ModelAnimation& bend = model->animations[0];
    EXPECT_EQ(bend.name, "bend");
    // The latest key time of the clip, 1 in both channels.
    EXPECT_FLOAT_EQ(bend.duration, 1.0f);
    ASSERT_EQ(bend.channels.size(), 2u);
    const AnimationChannel& turn = bend.channels[0];
    EXPECT_EQ(turn.node, 2);
    EXPECT_EQ(turn.path, AnimationPath::Rotation);
    EXPECT_EQ(turn.interpolation, Interpolation::Linear);
    // Times pass through untouched; only the values are mirrored.
    EXPECT_EQ(turn.times, (std::vector<float>{0, 1}));
    const float h = std::sqrt(0.5f);
    // x, y, z, w: the mirror flips a rotation's y and z, as it does for the nodes.
    const std::vector<float> turned = {0, 0, 0, 1, 0, 0, -h, h};
    ASSERT_EQ(turn.values.size(), turned.size());
    for (size_t i = 0; i < turned.size(); ++i)
        EXPECT_NEAR(turn.values[i], turned[i], 1e-6f) << i;
    const AnimationChannel& step = bend.channels[1];
    EXPECT_EQ(step.node, 1);
    EXPECT_EQ(step.path, AnimationPath::Translation);
    EXPECT_EQ(step.interpolation, Interpolation::Step);
    // The root's steps (1, 0, 0) and (2, 0, 0) with x negated. Changing a sign is exact, so no
    // tolerance is needed.
    EXPECT_EQ(step.values, (std::vector<float>{-1, 0, 0, -2, 0, 0}));
}

// A cubic key holds three quaternions, so two keys need 2 * 3 * 4 = 24 floats. The accessor count
// follows the longer array by itself; only the interpolation name has to be edited.
TEST(GltfSkin, CubicSplineKeysMirrorTheirTangentsAndKeepUnitValues) {
    SkinFixture files;
    // Per key: in-tangent, value (stored at twice its length), out-tangent; x, y, z, w.
    files.rotations = {0, 0.1f, 0.2f, 0.3f, 0, 0, 0, 2, 0,    0,    0,    0,
                       0, 0,    0,    0,    0, 0, 1, 1, 0.4f, 0.5f, 0.6f, 0.7f};
    const auto model = LoadGltf(
        files.Write([](json& d) { d["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; }));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->animations[0].channels.size(), 2u);
    const AnimationChannel& turn = model->animations[0].channels[0];
    EXPECT_EQ(turn.interpolation, Interpolation::CubicSpline);
    const float h = std::sqrt(0.5f);
    // The values become unit length, (0, 0, 0, 2) to (0, 0, 0, 1) and (0, 0, 1, 1) to (0, 0, -h,
    // h). The tangents only change the sign of y and z and keep their size: (0, 0.1, 0.2, 0.3)
    // becomes (0, -0.1, -0.2, 0.3).
    const std::vector<float> expected = {0, -0.1f, -0.2f, 0.3f, 0, 0, 0,  1, 0,    0,     0,     0,
                                         0, 0,     0,     0,    0, 0, -h, h, 0.4f, -0.5f, -0.6f, 0.7f};
    ASSERT_EQ(turn.values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(turn.values[i], expected[i], 1e-6f) << i;
}

// Poses the model by editing its nodes, checks the palette directly, then checks that
// AddModelInstances appends the same palette to a frame that already holds bones.
TEST(GltfSkin, PosedJointsGiveTheirPaletteAndModelInstancesCarryIt) {
    SkinFixture files;
    auto model = LoadGltf(files.Write());
    ASSERT_TRUE(model);
    // Moving the tip joint 1.5 m along x moves what it holds by the same.
    model->nodes[2].position += Vector3(1.5f, 0, 0);
    // The skinned node's own place does not add to the bones (the instance transform carries it).
    model->nodes[0].position = {0, 0, 3};
    std::vector<Matrix4> nodes, palette;
    for (int n = 0; n < 3; ++n)
        nodes.push_back(model->NodeMatrix(n));
    SkinPalette(*model, 0, nodes, 0, palette);
    ASSERT_EQ(palette.size(), 2u);
    // The root has not moved, so what remains is the inverse of the strip node's place: z = 0 - 3.
    EXPECT_TRUE(NearMatrix(palette[0], glm::translate(Matrix4(1.0f), Vector3(0, 0, -3))));
    // The tip now stands at x = -0.5 + 1.5 = 1; its inverse bind adds 0.5, giving 1.5. The strip
    // node's 3 along z is taken off as for the root.
    EXPECT_TRUE(NearMatrix(palette[1], glm::translate(Matrix4(1.0f), Vector3(1.5f, 0, -3))));

    // The null renderer needs no window or GL context, which is enough to check what goes into the
    // frame.
    auto r = Renderer::CreateNull({160, 120});
    UploadedModel gpu = UploadModel(*r, *model, "strip");
    Frame frame;
    frame.bones.push_back(Matrix4(1.0f));  // someone else's palette first
    AddModelInstances(frame, *model, gpu, Matrix4(1.0f));
    ASSERT_EQ(frame.meshes.size(), 1u);
    // One bone was there before, so this palette starts at 1 and takes places 1 and 2. A start of
    // 0 would bind the strip to the other palette.
    EXPECT_EQ(frame.meshes[0].firstBone, 1u);
    EXPECT_EQ(frame.meshes[0].boneCount, 2u);
    ASSERT_EQ(frame.bones.size(), 3u);
    // Place 2 is firstBone + 1, the tip. Comparing it with the palette computed above shows that
    // the instance uses the edited pose and not the rest pose.
    EXPECT_TRUE(NearMatrix(frame.bones[2], palette[1]));
    ReleaseModel(*r, gpu);
}

// The fixture has accessors 0 to 7, so 99 points past the end. These attributes are optional: the
// primitive still loads, with default values in their place.
TEST(GltfSkin, AttributesNamingMissingAccessorsAreIgnored) {
    SkinFixture files;
    const auto model = LoadGltf(files.Write([](json& d) {
        for (const char* name : {"NORMAL", "TEXCOORD_0", "COLOR_0"})
            d["meshes"][0]["primitives"][0]["attributes"][name] = 99;
    }));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->meshes[0].primitives.size(), 1u);
    const MeshData& mesh = model->meshes[0].primitives[0].mesh;
    EXPECT_EQ(mesh.vertices.size(), 6u);
    // The vertex keeps the default colour instead of reading through the bad index.
    EXPECT_EQ(mesh.vertices[0].color, Color{});
    EXPECT_TRUE(mesh.Skinned());
}

// Breaks one thing per case and checks three results: the exact error text, whether the strip is
// still skinned, and how many of the two channels remain. A broken part must not take the rest of
// the model with it.
TEST(GltfSkin, BrokenSkinsAndChannelsAreLeftOutWithAnErrorNamingThem) {
    // JSON has no way to write NaN, so the cases that need one put it in the arrays, which reach
    // the importer as raw bytes.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        // Changes the arrays before they are written, while edit changes the JSON built from them.
        // An empty function leaves that step out.
        std::function<void(SkinFixture&)> data;
        std::function<void(json&)> edit;
        const char* error;
        bool skinned;  // the strip keeps its skin
        // How many of the clip's two channels survive. A fault in the shared times leaves 0, a
        // fault in one sampler or target leaves 1.
        size_t channels;
    };
    // Values sit just past what is accepted: 129 joints against a limit of 128, or two cubic keys
    // with 2 quaternions instead of 6. Clearing weights[0] leaves vertex 0 with four zeros and so
    // nothing to normalise by; clearing rotations[3] leaves a quaternion of length 0, which has no
    // direction.
    const Case cases[] = {
        {"joint not a node",
         {},
         [](json& d) {
             // The file has nodes 0 to 2, so the second joint, 9, does not exist.
             d["skins"][0]["joints"] = {1, 9};
         },
         "skin 0 'rig': a joint is not a node",
         false,
         2},
        {"too many joints",
         {},
         [](json& d) { d["skins"][0]["joints"] = std::vector<int>(129, 1); },
         "skin 0 'rig': more joints than the limit of 128",
         false,
         2},
        {"inverse binds miscounted",
         {},
         [](json& d) { d["accessors"][4]["count"] = 1; },
         "skin 0 'rig': inverse bind matrix count differs from the joint count",
         false,
         2},
        {"inverse bind not finite",
         [&](SkinFixture& f) { f.inverseBinds[17] = nan; },
         {},
         "skin 0 'rig': an inverse bind matrix is not finite",
         false,
         2},
        {"skeleton not a node",
         {},
         [](json& d) { d["skins"][0]["skeleton"] = 7; },
         "skin 0 'rig': the skeleton root is not a node",
         false,
         2},
        {"vertex joint past the skin",
         {},
         [](json& d) {
             // With one joint left, the vertices of the middle and top rows still name joint 1.
             d["skins"][0]["joints"] = {1};
             // The two inverse binds would no longer match the single joint, and that mismatch has
             // an error of its own, so they are removed to reach the vertex check.
             d["skins"][0].erase("inverseBindMatrices");
         },
         "node 0 'Strip': a vertex uses a joint past the 1 of skin 0",
         false,
         2},
        {"float joints",
         {},
         [](json& d) { d["accessors"][2]["componentType"] = 5126; },
         "mesh 'strip': JOINTS_0 is not four unsigned bytes or shorts per vertex",
         false,
         2},
        {"weights miscounted",
         {},
         [](json& d) { d["accessors"][3]["count"] = 4; },
         "mesh 'strip': JOINTS_0 or WEIGHTS_0 count differs from POSITION",
         false,
         2},
        {"weights not an accessor",
         {},
         [](json& d) { d["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"] = 99; },
         "mesh 'strip': WEIGHTS_0 is not four floats or normalised unsigned integers per vertex",
         false,
         2},
        {"negative weight",
         [](SkinFixture& f) { f.weights[4] = -1; },
         {},
         "mesh 'strip': a weight is negative or not a number",
         false,
         2},
        {"no weight",
         [](SkinFixture& f) { f.weights[0] = 0; },
         {},
         "mesh 'strip': a vertex has no weight",
         false,
         2},
        {"joints without weights",
         {},
         [](json& d) { d["meshes"][0]["primitives"][0]["attributes"].erase("WEIGHTS_0"); },
         "mesh 'strip': JOINTS_0 without WEIGHTS_0",
         false,
         2},
        {"five influences",
         {},
         [](json& d) {
             // The second set reuses the accessors of the first, so it is well formed and its mere
             // presence is what gets reported. The strip stays skinned.
             d["meshes"][0]["primitives"][0]["attributes"]["JOINTS_1"] = 2;
             d["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_1"] = 3;
         },
         "mesh 'strip': more than four joint influences per vertex",
         true,
         2},
        {"channel target not a node",
         {},
         [](json& d) { d["animations"][0]["channels"][0]["target"]["node"] = 40; },
         "animation 0 'bend' channel 0: the target is not a node",
         true,
         1},
        {"unknown interpolation",
         {},
         [](json& d) { d["animations"][0]["samplers"][1]["interpolation"] = "BOUNCY"; },
         "animation 0 'bend' channel 1: the interpolation is not LINEAR, STEP or CUBICSPLINE",
         true,
         1},
        {"cubic keys without tangents",
         {},
         [](json& d) { d["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; },
         "animation 0 'bend' channel 0: the value count does not match the key count",
         true,
         1},
        {"time not finite",
         [&](SkinFixture& f) { f.times[1] = nan; },
         {},
         "animation 0 'bend' channel 0: a key time is not finite",
         true,
         0},
        {"time backwards",
         [](SkinFixture& f) {
             // Channel 1 reads the same times, so both channels are dropped although the expected
             // error names only channel 0.
             f.times = {1, 0};
         },
         {},
         "animation 0 'bend' channel 0: key times go backwards",
         true,
         0},
        {"zero rotation",
         [](SkinFixture& f) { f.rotations[3] = 0; },
         {},
         "animation 0 'bend' channel 0: a rotation key is not a rotation",
         true,
         1},
        {"rotation as vectors",
         {},
         [](json& d) { d["accessors"][6]["type"] = "VEC3"; },
         "animation 0 'bend' channel 0: key values cannot be read as quaternions",
         true,
         1},
        {"sampler missing",
         {},
         [](json& d) { d["animations"][0]["channels"][1]["sampler"] = 5; },
         "animation 0 'bend' channel 1: no such sampler",
         true,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that one case's damage never reaches the next.
        SkinFixture files;
        // Has to come before Write, which copies the arrays into the buffer.
        if (c.data) c.data(files);
        // Opened before the load, so that the importer's messages fall within it.
        Log::Capture capture;
        const fs::path path = files.Write(c.edit);
        const auto model = LoadGltf(path);
        ASSERT_TRUE(model) << "the rest of the file still loads";
        // The message starts with the path exactly as it was passed to LoadGltf, hence the same
        // path object in both places.
        EXPECT_TRUE(capture.Contains(Log::Level::Error, "glTF '" + path.string() + "': " + c.error));
        // A skin can be lost in two places, the node's reference or the mesh's weights. Either
        // loss means the strip is no longer skinned, so both must be present to count.
        EXPECT_EQ(model->nodes[0].skin >= 0 && model->meshes[0].primitives[0].mesh.Skinned(), c.skinned);
        ASSERT_EQ(model->animations.size(), 1u);
        EXPECT_EQ(model->animations[0].channels.size(), c.channels);
        ASSERT_EQ(model->meshes[0].primitives.size(), 1u) << "the strip still draws";
    }
}

namespace {

// Looks at the strip's front from +z; the strip spans x -0.5..0.5, y 0..2 in our axes.
Camera StripCamera() {
    // Stands 5 m in front of the strip at half its height. An unturned camera looks along +z, so
    // it takes 180 degrees about y to look back at the origin. The blue background cannot be
    // mistaken for the red strip.
    Camera cam;
    cam.clearColor = {0, 0, 1, 1};
    cam.position = {0, 1, 5};
    cam.rotation = Math::Euler({0, 180, 0});
    return cam;
}

// Unlit, so the red does not depend on any light, and double-sided, so the strip shows whichever
// way its triangles face. Callers set firstBone themselves when their palette does not start the
// frame's list.
MeshInstance StripInstance(MeshHandle mesh) {
    MeshInstance instance;
    instance.mesh = mesh;
    instance.material.color = {1, 0, 0, 1};
    instance.material.lit = false;
    instance.material.doubleSided = true;
    instance.boneCount = 2;
    return instance;
}

// Bone 1 turned 90 degrees about z around the strip's middle (0, 1, 0), or moved 1.5 m along x.
Matrix4 TurnedTip() {
    // Read from right to left: bring the centre to the origin, turn, move back. The corner (0.5,
    // 2) goes to (0.5, 1), then (-1, 0.5), and ends at (-1, 1.5).
    return glm::translate(Matrix4(1.0f), Vector3(0, 1, 0)) *
           glm::mat4_cast(glm::angleAxis(glm::radians(90.0f), Vector3(0, 0, 1))) *
           glm::translate(Matrix4(1.0f), Vector3(0, -1, 0));
}

// As bone 1 this moves the top row by the full 1.5 and the middle row, with half the weight, by
// 0.75, to x 0.25..1.25.
Matrix4 MovedTip() {
    return glm::translate(Matrix4(1.0f), Vector3(1.5f, 0, 0));
}

}  // namespace

// Draws known poses through both GL flavours and reads pixels back at world points. The model is
// loaded once; meshes are created again for each window because their handles belong to its
// renderer.
TEST(GpuSkinning, BonesMoveTheVerticesTheyWeighOnRealPixels) {
    SkinFixture files;
    const auto model = LoadGltf(files.Write());
    ASSERT_TRUE(model);
    for (GraphicsApi api : {GraphicsApi::OpenGL33, GraphicsApi::OpenGLES30}) {
        SCOPED_TRACE(api == GraphicsApi::OpenGL33 ? "desktop GL" : "GLES 3.0");
        RENDER_TEST_WINDOW(window, api);
        ASSERT_EQ(window->Api(), api);
        Renderer& r = window->GetRenderer();
        const MeshHandle strip = r.CreateMesh(model->meshes[0].primitives[0].mesh, "strip");
        ASSERT_FALSE(strip.IsNull());
        const Camera cam = StripCamera();
        const ScreenSize screen = r.DrawableSize();
        // Projects a world point to the pixel that shows it. Screen y and image rows run in
        // opposite directions, hence the flip: with a height of 120, y = 0 reads row 119.
        const auto redAt = [&](const Image& image, Vector3 world) {
            const Vector3 s = WorldToScreenPoint(cam, screen, world);
            return IsRed(image.Pixel(static_cast<int>(s.x), screen.height - 1 - static_cast<int>(s.y)));
        };
        struct Pose {
            const char* name;
            Matrix4 tip;
            // World points that the strip must cover in this pose, and points it must leave free.
            std::vector<Vector3> red, clear;
        };
        const Pose poses[] = {
            {"rest", Matrix4(1.0f), {{0, 0.2f, 0}, {0, 1.8f, 0}}, {{-1, 1, 0}, {1.5f, 1.8f, 0}}},
            // The top row lands at x = -1, y 0.5..1.5; the middle row, half on each bone, barely moves.
            {"turned", TurnedTip(), {{0, 0.2f, 0}, {-0.9f, 1.2f, 0}}, {{0, 1.8f, 0}, {1.5f, 1.8f, 0}}},
            // The top row lands at x 1..2; the bottom row stays.
            {"moved", MovedTip(), {{0, 0.2f, 0}, {1.5f, 1.9f, 0}}, {{-0.3f, 1.9f, 0}, {-1, 1, 0}}},
        };
        for (const Pose& pose : poses) {
            SCOPED_TRACE(pose.name);
            Frame frame;
            frame.cameras.push_back(cam);
            // A first palette nobody uses, so the instance's own starts past zero.
            frame.bones = {MovedTip(), MovedTip(), Matrix4(1.0f), pose.tip};
            MeshInstance instance = StripInstance(strip);
            // Skips the two moved bones at the front. If the offset were ignored, the whole strip
            // would shift by 1.5 and even the rest pose would miss its red point at x = 0.
            instance.firstBone = 2;
            frame.meshes.push_back(instance);
            r.Render(frame);
            // Still 1 for every pose, so the statistics describe the last frame and do not add up.
            EXPECT_EQ(r.Stats().meshesDrawn, 1);
            EXPECT_EQ(r.Stats().skippedDraws, 0);
            const Image image = r.ReadPixels();
            for (const Vector3& p : pose.red)
                EXPECT_TRUE(redAt(image, p)) << p.x << ", " << p.y;
            for (const Vector3& p : pose.clear)
                EXPECT_FALSE(redAt(image, p)) << p.x << ", " << p.y;
        }
        // A mesh without joints given a palette follows its first bone as a whole.
        MeshData rigidData = model->meshes[0].primitives[0].mesh;
        // Leaves the same vertices and triangles without joints or weights, so only the handling
        // of the palette differs from the skinned mesh.
        rigidData.skin.clear();
        const MeshHandle rigid = r.CreateMesh(rigidData, "rigid strip");
        Frame frame;
        frame.cameras.push_back(cam);
        frame.bones = {MovedTip(), Matrix4(1.0f)};
        frame.meshes.push_back(StripInstance(rigid));
        r.Render(frame);
        const Image image = r.ReadPixels();
        // Bone 0 moves everything by 1.5, the bottom row included. Had the palette been ignored,
        // the red would still be at x = 0.
        EXPECT_TRUE(redAt(image, {1.5f, 0.2f, 0}));
        EXPECT_FALSE(redAt(image, {0, 0.2f, 0}));
        r.DestroyMesh(rigid);
        r.DestroyMesh(strip);
    }
}

// Runs on the null renderer and looks at the plan and the counters instead of pixels. Each case
// draws a skinned strip and a rigid copy of it, so every count can be told apart from the copy's
// share.
TEST(GpuSkinning, PlannerCullsByWhereTheBonesTakeTheMeshAndSkipsBadPalettes) {
    SkinFixture files;
    const auto model = LoadGltf(files.Write());
    ASSERT_TRUE(model);
    const Matrix4 away = glm::translate(Matrix4(1.0f), Vector3(0, 0, 50));  // behind the camera
    struct Case {
        const char* name;
        std::vector<Matrix4> bones;
        // The palette covers places firstBone up to firstBone + boneCount - 1, all of which must
        // exist in the frame's bones.
        uint32_t firstBone, boneCount;
        // What is expected of the skinned strip alone; the rigid copy beside it adds one more
        // drawn mesh.
        int drawn, culled, skipped;
    };
    // A palette from 1 with 2 bones ends at 3, past the 2 given. The last case has 200 bones to
    // choose from, so its 129 fit the list and only the limit on a skin's size can reject them.
    const Case cases[] = {
        {"in view", {Matrix4(1.0f), Matrix4(1.0f)}, 0, 2, 1, 0, 0},
        {"every bone away", {away, away}, 0, 2, 0, 1, 0},
        {"one bone still in view", {away, Matrix4(1.0f)}, 0, 2, 1, 0, 0},
        {"palette past the frame's bones", {Matrix4(1.0f), Matrix4(1.0f)}, 1, 2, 0, 0, 1},
        {"start past the frame's bones", {Matrix4(1.0f)}, 5, 1, 0, 0, 1},
        {"more bones than a skin may have", std::vector<Matrix4>(200, Matrix4(1.0f)), 0, 129, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Renderer::CreateNull({160, 120});  // each warns once
        const MeshHandle strip = r->CreateMesh(model->meshes[0].primitives[0].mesh, "strip");
        Frame frame;
        frame.cameras.push_back(StripCamera());
        frame.bones = c.bones;
        MeshInstance instance = StripInstance(strip);
        instance.firstBone = c.firstBone;
        instance.boneCount = c.boneCount;
        frame.meshes.push_back(instance);
        // A rigid copy beside it never merges with the skinned one.
        MeshInstance rigid = instance;
        // With no bones the copy is rigid, so the bad firstBone it inherits from some cases does
        // not count as a bad palette.
        rigid.boneCount = 0;
        frame.meshes.push_back(rigid);
        Log::Capture capture;
        r->Render(frame);
        EXPECT_EQ(r->Plan().BadPalettes(), c.skipped);
        // The error must appear in the cases with a skipped palette and stay away in all others.
        EXPECT_EQ(capture.Contains(Log::Level::Error, "skinned mesh instances whose bones lie outside"),
                  c.skipped > 0);
        // The extra one is the rigid copy, which stays in view in every case.
        EXPECT_EQ(r->Stats().meshesDrawn, c.drawn + 1);
        // A mesh with a bad palette counts as skipped and not as culled; the two numbers never
        // overlap in the table.
        EXPECT_EQ(r->Stats().meshesFrustumCulled, c.culled);
        EXPECT_EQ(r->Stats().skippedDraws, c.skipped);
        ASSERT_EQ(r->Plan().Passes().size(), 1u);
        const auto& opaque = r->Plan().Passes()[0].opaque;
        ASSERT_EQ(opaque.size(), static_cast<size_t>(c.drawn + 1));
        // The list's size shows that nothing was merged; this count shows that the surviving
        // entries are the right ones, with the skinned strip present only when it should be drawn.
        EXPECT_EQ(std::count_if(opaque.begin(), opaque.end(), [](const DrawCall& d) { return d.skinned; }),
                  c.drawn);
    }
}
