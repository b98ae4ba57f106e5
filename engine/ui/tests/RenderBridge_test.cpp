/*
 * Checks that the UI's draw list is carried over into a render frame's screen pass with the right
 * rectangles, colours and textures. A world frame builds the quads, then the bridge appends them
 * and creates or updates textures on a null renderer.
 */
#include "engine/ui/render/RenderBridge.h"
#include "engine/ui/tests/UiTestKit.h"

namespace Engine::UI::Testing {
namespace {

class RenderBridgeTest : public UiTest {
protected:
    // The renderer gets the same 640x360 size as the UI screen.
    RenderBridgeTest() : UiTest(640, 360), renderer(Render::Renderer::CreateNull({640, 360})) {}
    std::unique_ptr<Render::Renderer> renderer;
};

TEST_F(RenderBridgeTest, QuadsReachTheScreenPassWithTheirTextures) {
    Canvas* canvas = PixelCanvas();
    ui.Textures().Add("test/icon", RgbaImage::Filled(4, 4, 255, 0, 0));
    Sprite sprite;
    sprite.texture = "test/icon";
    AddImage(&canvas->GetGameObject(), "Plain", {0, 0}, {50, 50}, {0, 0, 1, 1});
    AddImage(&canvas->GetGameObject(), "Icon", {60, 0}, {50, 50})->sprite = &sprite;
    auto* label =
        AddBox(&canvas->GetGameObject(), "Label", {0, 100}, {300, 60})->GetGameObject().AddBehaviour<Text>();
    label->text = "Ready";
    _world->Frame();

    // Counted before the bridge exists, so the two extra textures below are the icon and one glyph
    // page.
    const size_t before = renderer->TextureCount();
    RenderBridge bridge(*renderer);
    Render::Frame frame;
    bridge.Append(ui, frame);
    ASSERT_EQ(frame.screen.size(), ui.Draws().Size());
    EXPECT_TRUE(frame.screen[0].texture.IsNull());  // solid colour
    EXPECT_EQ(frame.screen[0].color, (Color{0, 0, 1, 1}));
    // Measured from the top: 360 - 0 - 50 = 310.
    EXPECT_EQ(frame.screen[0].rect, (Render::Rect{0, 310, 50, 50}));
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->TextureSize(frame.screen[1].texture, w, h));
    EXPECT_EQ(w, 4);
    ASSERT_TRUE(renderer->TextureSize(frame.screen[2].texture, w, h));  // a glyph page
    EXPECT_EQ(w, SharedText().Atlas().PageSize());
    EXPECT_EQ(renderer->TextureCount(), before + 2);
    // Appending uploads the page's changed area and then marks it clean, so an unchanged page
    // needs no new upload.
    EXPECT_TRUE(SharedText().Atlas().Page(ui.Draws().quads[2].texture).dirty.Empty());

    // Nothing new next frame; new glyphs update the page in place.
    label->text = "Ready? Go! 123";
    _world->Frame();
    // Append adds to the frame, so without clearing it the old quads would still be counted.
    frame.Clear();
    bridge.Append(ui, frame);
    EXPECT_EQ(renderer->TextureCount(), before + 2);
    EXPECT_EQ(frame.screen.size(), ui.Draws().Size());
}

}  // namespace
}  // namespace Engine::UI::Testing
