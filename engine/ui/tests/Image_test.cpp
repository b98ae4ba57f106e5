/*
 * Draws UI images on a small screen and checks the result by counting pixels in a software raster,
 * and sometimes by reading the draw list. A test places images on the fixture's canvas, sets their
 * properties, and calls Draw, which runs a world frame and rasterizes what it produced. Changes
 * made after a Draw show up only in the next one, so tests that alter a property draw again before
 * checking. The covered areas are chosen so that they can be worked out by hand from the image and
 * sprite sizes.
 */
#include "engine/core/Log.h"
#include "engine/ui/tests/UiTestKit.h"

#include <cmath>

namespace Engine::UI::Testing {
namespace {

const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};

// A 200x200 screen in pixel units; images are placed by their bottom-left corner in canvas units.
class ImageTest : public UiTest {
protected:
    ImageTest() : UiTest(200, 200) { canvas = PixelCanvas(); }

    // The frame has to come first, as it turns the current image properties into quads. Over
    // black, an uncovered pixel reads 0 in every colour channel, so counting white, red, green or
    // blue pixels counts image pixels only.
    RasterImage Draw() {
        _world->Frame();
        return ui.Rasterize(kBlack);
    }
    // Screen pixel rectangle (top-left origin) of a canvas rectangle.
    static Rect Px(float x, float y, float w, float h) { return {x, 200 - y - h, w, h}; }

    Canvas* canvas = nullptr;
};

// One row of the fill table. A negative inside.x means that the case has no covered pixel to
// probe, as with the empty fill; the outside pixel is checked in every case.
struct FillCase {
    const char* name;
    FillMethod method;
    FillOrigin origin;
    float amount;
    bool clockwise;
    // For most rows this is amount * 10000, for example 0.3 of the width gives 30 columns of 100
    // pixels, or 3000. Radial fills follow the angle, not the area, so an amount off the 45 degree
    // steps needs its own geometry.
    float coveredArea;  // pixels of the 100x100 image
    Vector2 inside;     // screen pixels that must be covered
    Vector2 outside;    // and one that must not
};

// The image covers screen pixels x 50..150, y 50..150 (centre 100, 100).
const FillCase kFillCases[] = {
    {"horizontal from the left",
     FillMethod::Horizontal,
     FillOrigin::Left,
     0.3f,
     true,
     3000,
     {55, 100},
     {85, 100}},
    {"horizontal from the right",
     FillMethod::Horizontal,
     FillOrigin::Right,
     0.25f,
     true,
     2500,
     {145, 60},
     {120, 60}},
    {"vertical from the bottom",
     FillMethod::Vertical,
     FillOrigin::Bottom,
     0.4f,
     true,
     4000,
     {100, 145},
     {100, 105}},
    {"vertical from the top", FillMethod::Vertical, FillOrigin::Top, 0.1f, true, 1000, {60, 55}, {60, 65}},
    {"radial quarter from the top",
     FillMethod::Radial360,
     FillOrigin::Top,
     0.25f,
     true,
     2500,
     {140, 60},
     {60, 60}},
    {"radial half from the bottom",
     FillMethod::Radial360,
     FillOrigin::Bottom,
     0.5f,
     true,
     5000,
     {60, 140},
     {140, 100}},
    {"radial eighth from the top",
     FillMethod::Radial360,
     FillOrigin::Top,
     0.125f,
     true,
     1250,
     {110, 55},
     {140, 95}},
    {"radial three quarters from the right, anticlockwise",
     FillMethod::Radial360,
     FillOrigin::Right,
     0.75f,
     false,
     7500,
     {60, 140},
     {140, 140}},
    // 240 degrees of a square is five eighths plus the triangle from 135 to 150 degrees of the bottom edge.
    {"radial two thirds from the left",
     FillMethod::Radial360,
     FillOrigin::Left,
     2.0f / 3.0f,
     true,
     6250 + 0.5f * (1 - 0.57735f) * 2500,
     {140, 120},
     {60, 120}},
    {"empty", FillMethod::Radial360, FillOrigin::Top, 0.0f, true, 0, {-1, -1}, {100, 100}},
    {"full", FillMethod::Vertical, FillOrigin::Bottom, 1.0f, true, 10000, {51, 51}, {40, 40}},
};

TEST_F(ImageTest, FillAmountsCoverTheExpectedPixels) {
    // The same image serves all the cases. The loop therefore sets method, origin, direction and
    // amount every time, so that nothing carries over from the row before.
    Image* image = AddImage(&canvas->GetGameObject(), "Bar", {50, 50}, {100, 100}, kWhite);
    for (const FillCase& c : kFillCases) {
        SCOPED_TRACE(c.name);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->SetFillAmount(c.amount);
        const RasterImage raster = Draw();
        const int covered = raster.CountNear(kWhite);
        // Radial edges cut pixels diagonally: a few pixels either way along the cut.
        const float tolerance = c.method == FillMethod::Radial360 ? 30.0f : 0.5f;
        // Straight fills must match exactly, since the count is a whole number and the tolerance
        // is half a pixel. Radial ones may be off by 30 pixels.
        EXPECT_NEAR(covered, c.coveredArea, tolerance);
        // Nothing outside the image.
        EXPECT_EQ(raster.CountNear(kWhite, Px(50, 50, 100, 100)), covered);
        if (c.inside.x >= 0) {
            EXPECT_EQ(raster.At(static_cast<int>(c.inside.x), static_cast<int>(c.inside.y)).r, 1.0f);
        }
        // White on black makes one channel enough to tell covered from uncovered.
        EXPECT_EQ(raster.At(static_cast<int>(c.outside.x), static_cast<int>(c.outside.y)).r, 0.0f);
    }
}

TEST_F(ImageTest, FillAmountIsClampedToZeroToOne) {
    Image* image = AddImage(&canvas->GetGameObject(), "Bar", {0, 0}, {10, 10});
    image->SetFillAmount(1.7f);
    EXPECT_EQ(image->FillAmount(), 1.0f);
    image->SetFillAmount(-0.2f);
    EXPECT_EQ(image->FillAmount(), 0.0f);
    // NaN compares false with both limits, so a plain min/max clamp can let it through. It has to
    // end up as 0.
    image->SetFillAmount(NAN);
    EXPECT_EQ(image->FillAmount(), 0.0f);
}

TEST_F(ImageTest, ASpriteDrawsItsOwnAreaOfTheTexture) {
    // Left half red, right half green; the sprite is the right half.
    RgbaImage pixels = RgbaImage::Filled(64, 32, 255, 0, 0);
    // Only columns 32 to 63 are painted green; the rest keep the red from Filled.
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            pixels.Set(x, y, 0, 255, 0);
    ui.Textures().Add("test/halves", std::move(pixels));
    Sprite sprite;
    sprite.texture = "test/halves";
    sprite.rect = {32, 0, 32, 32};
    Image* image = AddImage(&canvas->GetGameObject(), "Icon", {20, 20}, {60, 60});
    // The image is given the sprite's address, so the local sprite has to stay alive for every
    // Draw in the test.
    image->sprite = &sprite;
    RasterImage raster = Draw();
    // The sprite fills the whole 60x60 image, 3600 pixels. A single red pixel would mean that
    // sampling reached across the sprite's edge into the other half.
    EXPECT_EQ(raster.CountNear(kGreen), 3600);
    EXPECT_EQ(raster.CountNear(kRed), 0);

    // The colour multiplies the texture.
    image->color = {0.5f, 0.5f, 0.5f, 1};
    raster = Draw();
    EXPECT_EQ(raster.CountNear({0, 0.5f, 0, 1}), 3600);
}

TEST_F(ImageTest, NineSlicedSpriteKeepsItsCornersAndStretchesTheMiddle) {
    // 30x30: 10-pixel red corners, green edges, blue middle.
    RgbaImage pixels = RgbaImage::Filled(30, 30, 0, 0, 255);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool edgeX = x < 10 || x >= 20;
            const bool edgeY = y < 10 || y >= 20;
            if (edgeX && edgeY)
                pixels.Set(x, y, 255, 0, 0);
            else if (edgeX || edgeY)
                pixels.Set(x, y, 0, 255, 0);
        }
    ui.Textures().Add("test/frame", std::move(pixels));
    Sprite sprite;
    sprite.texture = "test/frame";
    // The border matches the 10-pixel corner blocks painted above, so each of the nine slices
    // holds a single colour.
    sprite.border = {10, 10, 10, 10};
    Image* image = AddImage(&canvas->GetGameObject(), "Panel", {10, 10}, {100, 60});
    image->sprite = &sprite;
    RasterImage raster = Draw();
    EXPECT_EQ(raster.CountNear(kRed), 4 * 100);
    // With 10-pixel borders the 100x60 panel leaves a middle of 80x40. The top and bottom edges
    // are 80x10 each and the sides 10x40 each, 2400 in all. With 400 red and 3200 blue that makes
    // up the full 6000 pixels.
    EXPECT_EQ(raster.CountNear(kGreen), 2 * 80 * 10 + 2 * 40 * 10);
    EXPECT_EQ(raster.CountNear(kBlue), 80 * 40);
    // Each corner sits in its corner of the rectangle.
    EXPECT_EQ(raster.CountNear(kRed, Px(10, 10, 10, 10)), 100);
    EXPECT_EQ(raster.CountNear(kRed, Px(100, 60, 10, 10)), 100);

    // Without slicing the whole sprite stretches: the corners grow.
    image->sliced = false;
    raster = Draw();
    // Stretched, a corner is a third of each side, about 33x20 or 667 pixels, so four come to
    // roughly 2667. The bound of 1200 leaves room for blended pixels at the colour borders.
    EXPECT_GT(raster.CountNear(kRed), 4 * 100 * 3);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteCentred) {
    ui.Textures().Add("test/wide", RgbaImage::Filled(40, 20, 255, 255, 255));
    Sprite sprite;
    sprite.texture = "test/wide";
    Image* image = AddImage(&canvas->GetGameObject(), "Logo", {50, 50}, {100, 100});
    image->sprite = &sprite;
    image->preserveAspect = true;
    const RasterImage raster = Draw();
    // The 40x20 texture is twice as wide as high, so the width of 100 limits it and the height
    // becomes 50. Centring leaves 25 free units below and above, hence y 75 in the next check.
    EXPECT_EQ(raster.CountNear(kWhite), 100 * 50);
    EXPECT_EQ(raster.CountNear(kWhite, Px(50, 75, 100, 50)), 100 * 50);
}

TEST_F(ImageTest, LaterSiblingsDrawOverEarlierOnesAndMasksClip) {
    GameObject* root = &canvas->GetGameObject();
    AddImage(root, "Back", {0, 0}, {100, 100}, kRed);
    AddImage(root, "Front", {50, 50}, {100, 100}, kGreen);
    RectTransform* view = AddBox(root, "View", {120, 0}, {50, 50});
    // The view has a mask but no image, so it adds no quad itself and the list below holds exactly
    // three.
    view->GetGameObject().AddBehaviour<RectMask>();
    AddImage(&view->GetGameObject(), "Content", {0, 0}, {200, 200}, kBlue);
    const RasterImage raster = Draw();
    EXPECT_EQ(raster.CountNear(kGreen), 100 * 100);
    // Front covers the 50x50 corner of Back that reaches past (50, 50). The view starts at x 120
    // and ends at y 50, so the blue content touches neither of them.
    EXPECT_EQ(raster.CountNear(kRed), 100 * 100 - 50 * 50);
    EXPECT_EQ(raster.CountNear(kBlue), 50 * 50);  // clipped to the view
    // Quads come out in draw order with the clip attached.
    const DrawList& list = ui.Draws();
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.quads[0].color, kRed);
    EXPECT_FALSE(list.quads[1].Clipped());
    EXPECT_TRUE(list.quads[2].Clipped());
    // The clip is stored in screen pixels from the top left, like the quads, so the view's canvas
    // rectangle is flipped first.
    EXPECT_EQ(list.quads[2].clip, Px(120, 0, 50, 50));
}

TEST_F(ImageTest, CanvasGroupAlphaMultipliesDownTheTree) {
    GameObject* root = &canvas->GetGameObject();
    RectTransform* panel = AddBox(root, "Panel", {0, 0}, {200, 200});
    auto* outer = panel->GetGameObject().AddBehaviour<CanvasGroup>();
    outer->alpha = 0.5f;
    RectTransform* inner = AddBox(&panel->GetGameObject(), "Inner", {0, 0}, {200, 200});
    auto* group = inner->GetGameObject().AddBehaviour<CanvasGroup>();
    group->alpha = 0.5f;
    AddImage(&inner->GetGameObject(), "Dot", {0, 0}, {10, 10}, kWhite);
    RasterImage raster = Draw();
    // Both groups apply: 0.5 * 0.5 = 0.25 of white over black. Screen pixel (5, 195) is canvas
    // point (5, 5), inside the dot.
    EXPECT_NEAR(raster.At(5, 195).r, 0.25f, 1e-4);

    group->ignoreParents = true;
    // The inner group now leaves out the outer one's alpha, so only its own 0.5 is left.
    raster = Draw();
    EXPECT_NEAR(raster.At(5, 195).r, 0.5f, 1e-4);

    // Hidden objects and disabled images draw nothing.
    inner->GetGameObject().SetActive(false);
    _world->Frame();
    EXPECT_EQ(ui.Draws().Size(), 0u);
}

TEST_F(ImageTest, MissingTextureIsReportedOnceAndDrawsAPlainRectangle) {
    Sprite sprite;
    sprite.texture = "ui/does-not-exist.png";
    Image* image = AddImage(&canvas->GetGameObject(), "Broken", {0, 0}, {10, 10}, kRed);
    image->sprite = &sprite;
    // Capturing starts before the first frame, so the report falls inside it. Three frames meet
    // the missing texture three times, yet just one error may be logged.
    Log::Capture capture;
    _world->RunFrames(3);
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains("ui/does-not-exist.png"));
    ASSERT_EQ(ui.Draws().Size(), 1u);
    // The image still yields its quad, but as a solid one with no texture behind it.
    EXPECT_EQ(ui.Draws().quads[0].source, QuadSource::Solid);
}

}  // namespace
}  // namespace Engine::UI::Testing
