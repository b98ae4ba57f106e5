/*
 * These tests place canvases in the 3D world in front of a fixed camera and check where they land
 * on the screen. The fixture builds one labelled canvas 10 m ahead, filled by a single image, and
 * keeps the projection so that expected pixel sizes can be computed from it. The tests move or add
 * objects, run a world frame, then read the draw list or a text's layout count. Point mapping is
 * checked by direct calls, and clicks go through the pointer events.
 */
#include "engine/ui/tests/UiTestKit.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine::UI::Testing {
namespace {

// A camera at the origin looking along +z, 60 degrees of vertical view on a 1920x1080 screen.
class WorldCanvasTest : public UiTest {
protected:
    WorldCanvasTest() {
        // Kept as a member because PixelsPerMetre reads its horizontal scale. That scale is about
        // 0.974, so at 10 m one metre spans 0.974 * 960 / 10, about 93.5 pixels.
        projection = glm::perspectiveLH_NO(glm::radians(60.0f), 1920.0f / 1080.0f, 0.1f, 500.0f);
        ui.SetCamera(glm::lookAtLH(Vector3(0), Vector3(0, 0, 1), Vector3(0, 1, 0)), projection);
        GameObject* label = GameObject::Create("Label");
        label->GetTransform().SetPosition({0, 0, 10});
        canvas = label->AddBehaviour<Canvas>();
        canvas->mode = CanvasMode::WorldSpace;
        // 200x50 units over 2x0.5 m gives 100 units per metre on both axes, so nothing on the
        // canvas is stretched.
        canvas->referenceResolution = {200, 50};
        canvas->worldSize = {2, 0.5f};
        // Anchors at opposite corners with no size delta make the bar fill the canvas, so its quad
        // shows the projected outline of the whole canvas.
        bar = AddRect(label, "Bar", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}})
                  ->GetGameObject()
                  .AddBehaviour<Image>();
    }
    // Pixels one metre spans across at `depth`.
    float PixelsPerMetre(float depth) const { return projection[0][0] * 960.0f / depth; }

    Matrix4 projection{1.0f};
    Canvas* canvas = nullptr;
    Image* bar = nullptr;
};

TEST_F(WorldCanvasTest, ALabelFacesTheCameraAtItsWorldSize) {
    _world->Frame();
    // Stops here if the list is empty, since quads[0] is read next.
    ASSERT_EQ(ui.Draws().Size(), 1u);
    Rect r = ui.Draws().quads[0].rect;
    EXPECT_NEAR(r.Center().x, 960, 0.01);
    EXPECT_NEAR(r.Center().y, 540, 0.01);
    EXPECT_NEAR(r.width, 2 * PixelsPerMetre(10), 0.01);
    EXPECT_NEAR(r.height, 0.5f * PixelsPerMetre(10), 0.01);  // square pixels: the same scale both ways

    // Twice as far: half the size. Behind the camera: not drawn.
    canvas->GetTransform().SetPosition({0, 0, 20});
    _world->Frame();
    EXPECT_NEAR(ui.Draws().quads[0].rect.width, 2 * PixelsPerMetre(20), 0.01);
    canvas->GetTransform().SetPosition({0, 0, -5});
    _world->Frame();
    EXPECT_EQ(ui.Draws().Size(), 0u);
}

TEST_F(WorldCanvasTest, WorldCanvasesDrawBehindScreenCanvasesFarthestFirst) {
    // The low sort order shows that even a screen canvas sorted early is drawn after the world
    // ones.
    Canvas* hud = PixelCanvas("HUD", -10);
    AddImage(&hud->GetGameObject(), "Crosshair", {0, 0}, {10, 10}, {0, 1, 0, 1});
    GameObject* near = GameObject::Create("Near");
    near->GetTransform().SetPosition({0, 0, 5});
    auto* nearCanvas = near->AddBehaviour<Canvas>();
    nearCanvas->mode = CanvasMode::WorldSpace;
    AddImage(near, "NearBar", {0, 0}, {10, 10}, {0, 0, 1, 1});
    // The three colours differ so that each quad can be traced back to its canvas by its place in
    // the list.
    bar->color = {1, 0, 0, 1};
    _world->Frame();
    ASSERT_EQ(ui.Draws().Size(), 3u);
    EXPECT_EQ(ui.Draws().quads[0].color, (Color{1, 0, 0, 1}));  // 10 m away
    EXPECT_EQ(ui.Draws().quads[1].color, (Color{0, 0, 1, 1}));  // 5 m away
    EXPECT_EQ(ui.Draws().quads[2].color, (Color{0, 1, 0, 1}));  // the screen
}

TEST_F(WorldCanvasTest, WorldPointsMapToScreenAndCanvasPositions) {
    Canvas* hud = GameObject::Create("HUD")->AddBehaviour<Canvas>();  // 1920x1080 reference: scale 1
    const auto ahead = ui.WorldToCanvas(*hud, {0, 0, 10});
    ASSERT_TRUE(ahead.has_value());
    EXPECT_NEAR(ahead->x, 960, 0.01);
    EXPECT_NEAR(ahead->y, 540, 0.01);
    // One metre to the right at 10 m lands near x = 960 + 93.5 = 1053.5, and z carries the depth
    // in metres.
    const auto right = ui.WorldToScreen({1, 0, 10});
    ASSERT_TRUE(right.has_value());
    EXPECT_NEAR(right->x, 960 + PixelsPerMetre(10), 0.01);
    EXPECT_NEAR(right->z, 10, 1e-3);
    // Behind the camera the depth is negative and the point mirrored.
    const auto behind = ui.WorldToScreen({1, 0, -10});
    // The result still holds a value behind the camera, so callers must check the sign of z and
    // not only has_value().
    EXPECT_LT(behind->z, 0);
    EXPECT_LT(behind->x, 960);
    ui.ClearCamera();
    EXPECT_FALSE(ui.WorldToScreen({0, 0, 10}).has_value());
}

TEST_F(WorldCanvasTest, ANameAboveACharacterIsNotLaidOutAgainForEverySmallMove) {
    auto* name = AddRect(&canvas->GetGameObject(), "Name", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}})
                     ->GetGameObject()
                     .AddBehaviour<Text>();
    name->text = "Агент 47";
    name->fontSize = 30;
    _world->Frame();
    ASSERT_EQ(name->LayoutCount(), 1);
    // Width at 10 m, the baseline for the smaller layout below.
    const float width = name->Layout()->size.x;
    for (float z : {10.1f, 9.8f, 9.5f}) {  // within one size step of 10 m
        canvas->GetTransform().SetPosition({0, 0, z});
        _world->Frame();
    }
    // Moving from 10 m to 9.5 m changes the projected size by only about 5%, so the first layout
    // is kept.
    EXPECT_EQ(name->LayoutCount(), 1);
    // Much farther away it is laid out again, smaller.
    canvas->GetTransform().SetPosition({0, 0, 30});
    _world->Frame();
    EXPECT_EQ(name->LayoutCount(), 2);
    // At three times the distance the text projects to a third of its size; the 0.6 limit leaves
    // room for rounding to a size step.
    EXPECT_LT(name->Layout()->size.x, width * 0.6f);
    int glyphs = 0;
    for (const DrawQuad& q : ui.Draws().quads)
        glyphs += q.source == QuadSource::GlyphPage;
    // The text has seven visible characters and a space. Only glyph quads count, so the bar's
    // image doesn't add to the sum.
    EXPECT_GE(glyphs, 6);
}

TEST_F(WorldCanvasTest, ALabelOnAWorldCanvasCanBeClickedWhereItIsSeen) {
    auto* button = bar->GetGameObject().AddBehaviour<Button>();
    int clicks = 0;
    button->Clicked.Subscribe([&] { ++clicks; });
    // The bar reaches 1 m either side of the centre, to about x = 1053.5. A tap at 0.9 m (about
    // 1044) hits it, and the one at 1.1 m (about 1063) misses, leaving the count at 1.
    Tap(0, {960 + 0.9f * PixelsPerMetre(10), 540});
    EXPECT_EQ(clicks, 1);
    Tap(0, {960 + 1.1f * PixelsPerMetre(10), 540});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace Engine::UI::Testing
