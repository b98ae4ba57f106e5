// Mesh renderers: colour on screen, shared materials and per-renderer instances, textures and models from
// the assets folder, and what disabling takes out of the picture.
#include <nlohmann/json.hpp>

#include "Fixture.h"
#include "engine/core/Log.h"
#include "engine/render/behaviours/Light.h"
#include "engine/render/behaviours/MaterialAsset.h"
#include "engine/render/behaviours/ModelAsset.h"
#include "engine/render/behaviours/TextureAsset.h"

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

namespace {

// The margins leave room for shading: a green of 0.6 still passes, while white fails on its red
// and blue.
bool IsGreen(const Color& c) {
    return c.g > 0.5f && c.r < 0.15f && c.b < 0.15f;
}

}  // namespace

TEST_F(RenderSceneTest, MeshColourShowsAtTheCentrePixel) {
    AddCamera("Camera", {0, 0, -3});
    // The camera sits 3 units back on z and looks along +z, so a cube at the origin covers the
    // middle of the picture and leaves the corner pixel to the background.
    AddCube("Cube", {0, 0, 0}, {1, 0, 0, 1});
    const Image img = Draw();
    EXPECT_TRUE(IsRed(img.Pixel(80, 60)));
    EXPECT_TRUE(Near(img.Pixel(2, 2), kSky));
    EXPECT_EQ(render->Stats().meshesDrawn, 1);
}

TEST_F(RenderSceneTest, MaterialInstanceChangesOnlyItsOwnRenderer) {
    // An unlit material shows its colour as written, so the pixel checks don't depend on a light.
    // The hex digits run red, green, blue, alpha, which makes this opaque green.
    _assets.Write("paint.material.json", R"({"type": "Engine::Render::MaterialAsset", "color": "#00FF00FF",
                                        "lit": false})");
    AddCamera("Camera", {0, 0, -4});
    const MaterialAsset* paint = Assets::Load<MaterialAsset>("paint.material.json");
    ASSERT_NE(paint, nullptr);
    MeshRenderer* renderers[2] = {};
    for (int i = 0; i < 2; ++i) {
        GameObject* o = GameObject::Create("Cube" + std::to_string(i));
        // The cubes stand at x = -1 and x = 1, either side of the camera's axis, so pixel columns
        // 40 and 120, each 40 from the centre column 80, hit one cube each.
        o->GetTransform().SetPosition({i == 0 ? -1.0f : 1.0f, 0, 0});
        renderers[i] = o->AddBehaviour<MeshRenderer>();
        renderers[i]->SetMesh("Cube");
        renderers[i]->SetSharedMaterial(paint);
    }
    Image img = Draw();
    // Both cubes must be green before the write below, or a red or green pixel after it would
    // prove nothing.
    ASSERT_TRUE(IsGreen(img.Pixel(40, 60)));
    ASSERT_TRUE(IsGreen(img.Pixel(120, 60)));

    // Assigning a shared material and drawing with it must not create an instance; only a write
    // does.
    EXPECT_FALSE(renderers[0]->HasMaterialInstance());
    EXPECT_TRUE(renderers[0]->SetColor("_Color", {1, 0, 0, 1}));
    EXPECT_TRUE(renderers[0]->HasMaterialInstance()) << "the first write made an instance";
    // The instance exists by now, so this false comes from the property name alone: a caller can
    // tell from the result that nothing was set.
    EXPECT_FALSE(renderers[0]->SetColor("_EmissionColor", {0, 0, 1, 1})) << "not a colour this material has";
    img = Draw();
    EXPECT_TRUE(IsRed(img.Pixel(40, 60)));
    EXPECT_TRUE(IsGreen(img.Pixel(120, 60))) << "the other renderer still shows the shared material";
    EXPECT_EQ(paint->color, (Color{0, 1, 0, 1})) << "the shared asset is untouched";
    // Two draws later the second renderer is still on the shared asset, so neither drawing nor its
    // neighbour's write gave it an instance.
    EXPECT_FALSE(renderers[1]->HasMaterialInstance());

    // The instance is a full copy: it keeps the shared material's other settings.
    EXPECT_FALSE(renderers[0]->GetMaterialInstance().lit);
    // Dropping the instance also drops the red written to it, so the next draw falls back to the
    // green of the shared asset.
    renderers[0]->DestroyMaterialInstance();
    EXPECT_TRUE(IsGreen(Draw().Pixel(40, 60))) << "back to the shared material";
}

TEST_F(RenderSceneTest, AuthoredSceneWithTexturedMaterialDrawsTheTexture) {
    // Left half yellow, right half magenta.
    Image tex = Image::Filled(8, 8, {1, 1, 0, 1});
    // Columns 4 to 7 are painted over and columns 0 to 3 keep the yellow fill, which puts the seam
    // in the middle of the 8-pixel width.
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            tex.SetPixel(x, y, {1, 0, 1, 1});
    ASSERT_TRUE(WritePng(_assets, "textures/halves.png", tex));
    // With no mipmaps and no linear filter each screen pixel takes one texel unmixed, so the two
    // colours stay pure right up to the seam.
    _assets.Write("textures/halves.texture.json",
                  R"({"type": "Engine::Render::TextureAsset", "file": "textures/halves.png", "mipmaps": false,
                  "linearFilter": false})");
    _assets.Write("halves.material.json", R"({"type": "Engine::Render::MaterialAsset",
        "mainTexture": "textures/halves.texture.json", "lit": false})");
    // The capture starts before the scene is loaded, so errors from parsing the scene, from
    // loading its material and texture, and from drawing all count towards the zero expected
    // below.
    Log::Capture capture;
    AddScene("Authored", R"({"objects": [
        {"name": "Camera", "position": [0, 0, -1.5], "behaviours": [
            {"type": "Engine::Render::SceneCamera", "backgroundColor": "#0000FFFF", "fieldOfView": 60}]},
        {"name": "Board", "behaviours": [
            {"type": "Engine::Render::MeshRenderer", "mesh": "Quad", "material": "halves.material.json"}]}
    ]})");
    const Image img = Draw();
    // Columns 70 and 90 lie 10 pixels either side of the centre column 80. They also settle the
    // direction: a mirrored image would swap the two colours.
    EXPECT_TRUE(Near(img.Pixel(70, 60), {1, 1, 0, 1})) << "left of centre: the image's left half";
    EXPECT_TRUE(Near(img.Pixel(90, 60), {1, 0, 1, 1})) << "right of centre: the image's right half";
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);

    // The texture is uploaded once, however many frames use it.
    const size_t textures = render->GetRenderer().TextureCount();
    _world->RunFrames(3);
    // The first count was taken after a draw had already used the texture, so an upload in each
    // frame would show up here as a higher number.
    EXPECT_EQ(render->GetRenderer().TextureCount(), textures);
}

TEST_F(RenderSceneTest, BrokenTextureAndUnknownMeshAreReportedOnceAndDrawPlain) {
    // The file exists but its bytes are text, so the failure under test is decoding the image, not
    // finding it.
    _assets.Write("textures/broken.png", "not an image");
    _assets.Write("textures/broken.texture.json",
                  R"({"type": "Engine::Render::TextureAsset", "file": "textures/broken.png"})");
    // The colour has to be something recognisable, because it is all that is left to draw with
    // once the texture fails.
    _assets.Write("broken.material.json", R"({"type": "Engine::Render::MaterialAsset", "color": "#FF0000FF",
        "mainTexture": "textures/broken.texture.json", "lit": false})");
    AddCamera("Camera", {0, 0, -3});
    // Started before the material is loaded, so an error raised at load time counts just like one
    // raised while drawing.
    Log::Capture capture;
    GameObject* o = GameObject::Create("Cube");
    MeshRenderer* cube = o->AddBehaviour<MeshRenderer>();
    cube->SetMesh("Cube");
    cube->SetSharedMaterial(Assets::Load<MaterialAsset>("broken.material.json"));
    MeshRenderer* odd = GameObject::Create("Odd")->AddBehaviour<MeshRenderer>();
    // No primitive has this name. The renderer still exists and is visited in each frame, which
    // gives it the chance to repeat its error.
    odd->SetMesh("Teapot");
    // Three frames separate an error per problem from an error per frame: two bad names give 2
    // lines if each is reported once, and would give 6 if each frame repeated them.
    _world->RunFrames(3);
    EXPECT_TRUE(IsRed(render->GetRenderer().ReadPixels().Pixel(80, 60))) << "drawn in its colour alone";
    EXPECT_EQ(capture.Count(Log::Level::Error), 2u);
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "broken.png"));
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "Teapot"));
}

TEST_F(RenderSceneTest, DisablingTheRendererOrItsObjectTakesItOutOfThePicture) {
    AddCamera("Camera", {0, 0, -3});
    MeshRenderer* cube = AddCube("Cube", {0, 0, 0}, {1, 0, 0, 1});
    // The cube must be visible first, or the sky seen after disabling it would prove nothing.
    ASSERT_TRUE(IsRed(Centre()));

    cube->SetEnabled(false);
    EXPECT_TRUE(Near(Centre(), kSky));
    // The count shows that the cube was left out of the frame, where a sky pixel alone could also
    // mean it was drawn somewhere else.
    EXPECT_EQ(render->Stats().meshesDrawn, 0);
    cube->SetEnabled(true);
    EXPECT_TRUE(IsRed(Centre()));

    // This switches off the whole object while the renderer's own enabled flag stays true, so the
    // effect has to come through the object and be undone through it.
    cube->GetGameObject().SetActive(false);
    EXPECT_TRUE(Near(Centre(), kSky));
    cube->GetGameObject().SetActive(true);
    EXPECT_TRUE(IsRed(Centre()));

    // Destruction is deferred, so the cube is still there until a frame has run. After that frame
    // the pointer must not be used again.
    Destroy(&cube->GetGameObject());
    _world->Frame();  // destroyed at the end of this frame
    EXPECT_TRUE(Near(Centre(), kSky));
    // The list handed to the renderer is empty too, so the destroyed renderer has really left the
    // render world.
    EXPECT_TRUE(render->LastFrame().meshes.empty());
}

TEST_F(RenderSceneTest, RenderersEnabledBeforeTheRenderWorldExistedAreDrawn) {
    // A second world whose scene is built first, render world installed after.
    render = nullptr;
    // The fixture's world goes away here. The render pointer was cleared first and stays null
    // until Install sets it below, so the old render world can't be reached through it.
    _world.reset();
    _world = std::make_unique<World>(WorldOptions{.fixedClock = true});
    // The scene is made active before the camera and cube are added, so that they have a scene to
    // go into.
    _world->SetActiveScene(_world->CreateScene("Early"));
    AddCamera("Camera", {0, 0, -3});
    AddCube("Cube", {0, 0, 0}, {1, 0, 0, 1});
    // The order is the point of the test: the camera and cube were enabled when no render world
    // existed to hear of it, so Install has to pick them up itself.
    render = &RenderWorld::Install(*_world, MakeOffscreenWindow());
    // A headless render world has no pixels to read, so the colour check below could not run.
    if (render->IsHeadless()) GTEST_SKIP() << "no second GL context";
    EXPECT_TRUE(IsRed(Centre()));
}

namespace {

// A model with two nodes: "Body" (a red quad) and its child "Head" (a green quad 2 m higher), glTF axes.
void WriteTwoNodeModel(const TempFolder& folder) {
    // Four corners of a 1 by 1 quad around the origin in the z = 0 plane. 4 corners of 3 floats
    // make 48 bytes, the byteLength of the first buffer view.
    const float positions[] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    // Two triangles share the diagonal from corner 0 to corner 2 and run counter-clockwise as seen
    // from +z, the side the normals point to. 6 indices of 2 bytes make 12 bytes.
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    std::string bin;
    // The three arrays are packed in the order positions, normals, indices, which puts them at
    // bytes 0, 48 and 96 of 108. The buffer views below repeat these numbers by hand, so changing
    // an array means changing them too.
    bin.append(reinterpret_cast<const char*>(positions), sizeof positions);
    bin.append(reinterpret_cast<const char*>(normals), sizeof normals);
    bin.append(reinterpret_cast<const char*>(indices), sizeof indices);
    folder.Write("models/pair.bin", bin);
    using nlohmann::json;
    // The lambda is called on the spot with 0, so this is a finished JSON object for material 0,
    // not a function.
    const json primitive = [](int material) {
        return json{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 2}, {"material", material}};
    }(0);
    // The head reuses the same accessors and changes only the material index, so both nodes draw
    // the same quad in different colours.
    json head = primitive;
    head["material"] = 1;
    // In nlohmann's brace lists, a list made up entirely of pairs that start with a string becomes
    // an object and any other list becomes an array. The extra braces around a single entry, as in
    // scenes, are what make it an array holding one object.
    const json doc = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes",
         {{{"name", "Body"}, {"mesh", 0}, {"children", {1}}},
          {{"name", "Head"}, {"translation", {0.0, 2.0, 0.0}}, {"mesh", 1}}}},
        {"meshes",
         {{{"name", "body"}, {"primitives", {primitive}}}, {{"name", "head"}, {"primitives", {head}}}}},
        {"materials",
         {{{"name", "red"},
           {"pbrMetallicRoughness", {{"baseColorFactor", {1.0, 0.0, 0.0, 1.0}}}},
           {"doubleSided", true}},
          {{"name", "green"},
           {"pbrMetallicRoughness", {{"baseColorFactor", {0.0, 1.0, 0.0, 1.0}}}},
           {"doubleSided", true}}}},
        {"buffers", {{{"uri", "pair.bin"}, {"byteLength", bin.size()}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 48}},
          {{"buffer", 0}, {"byteOffset", 48}, {"byteLength", 48}},
          {{"buffer", 0}, {"byteOffset", 96}, {"byteLength", 12}}}},
        {"accessors",
         {{{"bufferView", 0},
           {"componentType", 5126},
           {"count", 4},
           {"type", "VEC3"},
           {"min", {-0.5, -0.5, 0}},
           {"max", {0.5, 0.5, 0}}},
          {{"bufferView", 1}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}},
          {{"bufferView", 2}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}}}}};
    // The buffer's uri is relative to the glTF file, so pair.bin and pair.gltf have to stay in the
    // same folder. The model asset below gives its path from the assets folder instead.
    folder.Write("models/pair.gltf", doc.dump());
    folder.Write("models/pair.model.json",
                 R"({"type": "Engine::Render::ModelAsset", "file": "models/pair.gltf"})");
}

}  // namespace

TEST_F(RenderSceneTest, ModelNodeIsDrawnAtTheObjectWithItsChildrenAndTheirMaterials) {
    WriteTwoNodeModel(_assets);
    // Imported models face +z: look at them from the front, with the sun behind the camera.
    AddCamera("Camera", {0, 1, 6}, {0, 180, 0});
    // The light gets the same half turn as the camera, so it shines on the faces the camera sees.
    GameObject::Create("Sun")->AddBehaviour<Light>()->GetTransform().SetEulerAngles({0, 180, 0});
    const ModelAsset* pair = Assets::Load<ModelAsset>("models/pair.model.json");
    ASSERT_NE(pair, nullptr);
    // The asset and the model inside it are checked separately: the JSON can load while the glTF
    // file it names does not.
    ASSERT_NE(pair->GetModel(), nullptr);
    MeshRenderer* head = GameObject::Create("HeadOnly")->AddBehaviour<MeshRenderer>();
    // Naming a node draws that node and whatever hangs below it. The head has no children, so a
    // single mesh is expected in the frame.
    head->SetModel(pair, "Head");
    head->GetTransform().SetPosition({0, 1, 0});  // the head node's own offset is the object's business
    Image img = Draw();
    // The object is at y = 1, level with the camera, so the head lands on the centre row. Had the
    // node's own 2 m been added it would stand at y = 3, away from the centre.
    EXPECT_TRUE(IsGreen(img.Pixel(80, 60))) << "the head at the object's position";
    EXPECT_EQ(render->LastFrame().meshes.size(), 1u);

    // The whole model from its root: the body at the object, the head 2 m above it.
    head->SetModel(pair, "Body");
    head->GetTransform().SetPosition({0, 0, 0});
    img = Draw();
    // The body brings its child along, so one renderer now puts two meshes in the frame.
    EXPECT_EQ(render->LastFrame().meshes.size(), 2u);
    const Vector3 bodyOnScreen = SceneCamera::Main()->WorldToScreenPoint({0, 0, 0});
    const Vector3 headOnScreen = SceneCamera::Main()->WorldToScreenPoint({0, 2, 0});
    // Screen points count y up from the bottom while image rows count down from the top, hence the
    // flip: in a picture 120 high, y = 40 is row 79.
    EXPECT_TRUE(IsRed(img.Pixel(80, img.height - 1 - static_cast<int>(bodyOnScreen.y))));
    EXPECT_TRUE(IsGreen(img.Pixel(80, img.height - 1 - static_cast<int>(headOnScreen.y))));

    // A material of the renderer's own covers the whole model.
    head->SetColor("_Color", {0, 0, 0, 1});
    // The colour was set on the renderer, not on a node, so it replaces the model's red and green
    // alike. The head is the one checked, being the child.
    img = Draw();
    EXPECT_TRUE(Near(img.Pixel(80, img.height - 1 - static_cast<int>(headOnScreen.y)), {0, 0, 0, 1}, 0.05f));

    Log::Capture capture;
    head->SetModel(pair, "Tail");
    // No node is called Tail. Two frames with one error show that the missing node is reported
    // once and not in each frame.
    _world->RunFrames(2);
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains("Tail"));
}

TEST_F(RenderSceneTest, MaterialWrittenInPlaceIsTheRenderersOwnAndBadFieldsAreNamed) {
    // Here the material is an object inside the scene rather than the path of an asset. The colour
    // is given once as an array and once as a hex string, and both forms must be read.
    AddScene("InPlace", R"({"objects": [
        {"name": "Camera", "position": [0, 0, -4], "behaviours": [
            {"type": "Engine::Render::SceneCamera", "backgroundColor": "#0000FFFF"}]},
        {"name": "Left", "position": [-1, 0, 0], "behaviours": [
            {"type": "Engine::Render::MeshRenderer", "mesh": "cube", "material": {"color": [1, 0, 0, 1], "lit": false}}]},
        {"name": "Right", "position": [1, 0, 0], "behaviours": [
            {"type": "Engine::Render::MeshRenderer", "mesh": "CUBE", "material": {"color": "#00FF00FF", "lit": false}}]}
    ]})");
    Image img = Draw();
    EXPECT_TRUE(IsRed(img.Pixel(40, 60))) << "primitive names in any case";
    EXPECT_TRUE(IsGreen(img.Pixel(120, 60)));
    MeshRenderer* left = _world->FindScene("InPlace")->Find("Left")->GetBehaviour<MeshRenderer>();
    // No asset was assigned, so SharedMaterial is null, yet GetSharedMaterial still returns the
    // material written in the scene. Code that wants the settings should use the second.
    EXPECT_EQ(left->SharedMaterial(), nullptr);
    EXPECT_FALSE(left->GetSharedMaterial().lit);
    // This name reaches the same colour that other tests here write as _Color. The write goes to
    // an instance, as it does with a shared asset.
    left->SetColor("_BaseColor", {0, 1, 0, 1});
    EXPECT_TRUE(IsGreen(Draw().Pixel(40, 60)));
    EXPECT_EQ(left->GetSharedMaterial().color, (Color{1, 0, 0, 1}))
        << "the authored material stays as written";
    EXPECT_NE(_world->DumpTree().find("\"color\""), std::string::npos) << "the dump shows the material";

    // A clone carries the same authored material.
    GameObject* copy = _world->Instantiate(left->GetGameObject());
    // The copy is made after the left cube was turned green, yet it is red: the clone takes the
    // authored material and not the instance's colour.
    EXPECT_EQ(copy->GetBehaviour<MeshRenderer>()->GetMaterial().color, (Color{1, 0, 0, 1}));

    Log::Capture capture;
    // One unknown key inside the material makes the whole scene fail to load, and the error names
    // the key so that the author can find it.
    EXPECT_EQ(_world->LoadSceneFromText("Bad", R"({"objects": [{"name": "X", "behaviours": [
        {"type": "Engine::Render::MeshRenderer", "mesh": "Cube", "material": {"colour": [1, 0, 0, 1]}}]}]})",
                                        "Bad.scene.json"),
              nullptr);
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "colour"));
}
