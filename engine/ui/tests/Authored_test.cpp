/*
 * Checks that an interface written as JSON loads, draws and answers the pointer without any set-up
 * in code. The first test writes a texture and a sprite file, loads a menu that refers to them,
 * then checks the rasterized pixels, the glyph quads and the calls that reach MenuRecorder. The
 * scene names that type and its methods as strings, so they must match the registration at the
 * end. The second test covers a scene whose sprite file does not exist.
 */
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/tests/UiTestKit.h"

#include <stb_image_write.h>

#include <filesystem>
#include <vector>

namespace Engine::UI::Testing {
namespace {

// Target of the menu's authored events. It keeps every volume in order, so a test can check both
// how often it was called and with what.
class MenuRecorder : public Behaviour {
    ENGINE_BEHAVIOUR(MenuRecorder, Behaviour)
public:
    int plays = 0;
    std::vector<float> volumes;
    void Play() { ++plays; }
    void Volume(float v) { volumes.push_back(v); }
};

class AuthoredTest : public UiTest {
protected:
    AuthoredTest() : UiTest(800, 600) {}
    void SetUp() override {
        UiTest::SetUp();
        // The PNG writer does not create folders, so this one must exist before a test writes into
        // it.
        std::filesystem::create_directories(_assets / "ui");
    }
};

TEST_F(AuthoredTest, AMenuWrittenAsDataLoadsDrawsAndClicks) {
    // 16x8: the left square red, the right one blue. The sprite is the red square.
    std::vector<uint8_t> png(16 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // Four bytes per pixel and 16 pixels per row: pixel (8, 0), the first blue one, starts
            // at byte 32.
            uint8_t* p = &png[static_cast<size_t>((y * 16 + x) * 4)];
            p[0] = x < 8 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 8 ? 0 : 255;
            p[3] = 255;
        }
    ASSERT_TRUE(stbi_write_png((_assets / "ui/play.png").string().c_str(), 16, 8, 4, png.data(), 16 * 4));
    // The rectangle takes only the left half, so any blue on screen would mean the sprite's
    // rectangle was ignored.
    _assets.Write("ui/play.sprite.json",
                  R"({"type": "Engine::UI::Sprite", "texture": "ui/play.png", "rect": [0, 0, 8, 8]})");

    // The ids "rec" and "playImage" tie the events and the button to their targets. From the
    // bottom left, Play covers x 10..210 and y 10..90; Volume is 400x40 in the top left corner;
    // Title is a band 100 high across the middle. The group on Menu halves the opacity of all
    // three.
    const Scene* scene = _world->LoadSceneFromText("Menu", R"({"objects": [
      {"name": "HUD", "behaviours": [{"type": "Engine::UI::Canvas", "scaling": "FixedScale"}],
       "children": [
        {"name": "Menu",
         "behaviours": [{"type": "Engine::UI::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                         "sizeDelta": [0, 0]},
                        {"type": "Engine::UI::Testing::MenuRecorder", "id": "rec"},
                        {"type": "Engine::UI::CanvasGroup", "alpha": 0.5}],
         "children": [
          {"name": "Play", "behaviours": [
            {"type": "Engine::UI::RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [10, 10], "sizeDelta": [200, 80]},
            {"type": "Engine::UI::Image", "id": "playImage", "sprite": "ui/play.sprite.json"},
            {"type": "Engine::UI::Button", "targetGraphic": "playImage", "pressedColor": "#00FF00FF",
             "onClick": [{"target": "rec", "method": "Play"}]}]},
          {"name": "Volume", "behaviours": [
            {"type": "Engine::UI::RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
             "anchoredPosition": [0, 0], "sizeDelta": [400, 40]},
            {"type": "Engine::UI::Image", "color": [0, 0, 0, 0]},
            {"type": "Engine::UI::Slider", "maxValue": 1, "value": 0.25,
             "onValueChanged": [{"target": "rec", "method": "Volume"}]}]},
          {"name": "Title", "behaviours": [
            {"type": "Engine::UI::RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
             "sizeDelta": [0, 100]},
            {"type": "Engine::UI::Text", "text": "<b>关卡3</b>", "fontSize": 40, "align": "Center",
             "verticalAlign": "Middle"}]}]}]}]})",
                                                   "Menu.scene.json");
    ASSERT_NE(scene, nullptr);
    // The draw list is built in the frame's render phase, so one frame must pass before it is
    // inspected.
    _world->Frame();
    GameObject* hud = scene->Root(0);
    auto* rec = hud->Find("Menu")->GetBehaviour<MenuRecorder>();
    auto* slider = hud->Find("Menu/Volume")->GetBehaviour<Slider>();
    auto* button = hud->Find("Menu/Play")->GetBehaviour<Button>();
    ASSERT_TRUE(rec && slider && button);
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);

    // The play image shows the red square at half opacity over black.
    RasterImage raster = ui.Rasterize({0, 0, 0, 1});
    // Red 1 at alpha 0.5 over black gives 0.5, on all 16000 pixels of the button. The slider's own
    // image has alpha 0 and adds nothing.
    EXPECT_EQ(raster.CountNear({0.5f, 0, 0, 1}), 200 * 80);
    EXPECT_EQ(raster.CountNear({0, 0, 0.5f, 1}), 0);
    // The title's glyphs are in the middle band.
    int glyphs = 0;
    for (const DrawQuad& q : ui.Draws().quads)
        if (q.source == QuadSource::GlyphPage) {
            ++glyphs;
            // The title is centred on y = 300 and 100 high, so its glyphs belong between 250 and
            // 350.
            EXPECT_GT(q.rect.y, 250);
            EXPECT_LT(q.rect.y + q.rect.height, 350);
        }
    EXPECT_GE(glyphs, 3);

    // Pressed, the authored tint goes to the authored target.
    ui.Events().PointerDown(0, {100, 600 - 50});
    // The press needs a frame of its own before the release, or the pressed tint could not be
    // seen.
    _world->Frame();
    EXPECT_EQ(hud->Find("Menu/Play")->GetBehaviour<Image>()->Tint(), (Color{0, 1, 0, 1}));
    ui.Events().PointerUp(0, {100, 600 - 50});
    // 300 of 400 pixels is 0.75, and y = 20 is the middle of the 40-high bar.
    Tap(1, {300, 20});  // three quarters along the slider
    EXPECT_EQ(rec->plays, 1);
    // A single entry also shows that loading the authored 0.25 raised no event.
    EXPECT_EQ(rec->volumes, (std::vector<float>{0.75f}));
}

TEST_F(AuthoredTest, AMissingSpriteFileFailsTheLoadWithItsName) {
    // Must exist before the load, so that the error logged during it is captured.
    Log::Capture capture;
    const Scene* scene = _world->LoadSceneFromText("Broken", R"({"objects": [{"name": "I", "behaviours": [
        {"type": "Engine::UI::Image", "sprite": "ui/nothing.sprite.json"}]}]})",
                                                   "Broken.scene.json");
    // One missing asset rejects the whole scene instead of leaving an image without a sprite.
    EXPECT_EQ(scene, nullptr);
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "ui/nothing.sprite.json"));
}

}  // namespace
}  // namespace Engine::UI::Testing

// Stands outside the namespaces, so the type is written with its full name, the same one the scene
// data uses.
ENGINE_REGISTER(Engine::UI::Testing::MenuRecorder) {
    t.Method("Play", &Engine::UI::Testing::MenuRecorder::Play);
    t.Method("Volume", &Engine::UI::Testing::MenuRecorder::Volume);
}
