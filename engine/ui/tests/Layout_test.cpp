#include "engine/ui/tests/UiTestKit.h"

#include <cmath>

namespace Engine::UI::Testing {
namespace {

struct AnchorCase {
    const char* name;
    RectSetup rect;
    // Expected canvas rectangle (bottom-left origin) as a function of the screen size W x H:
    // x = x0 + xw * W, y = y0 + yh * H, width = w0 + ww * W, height = h0 + hh * H.
    float x0, xw, y0, yh, w0, ww, h0, hh;
};

const AnchorCase kAnchorCases[] = {
    {"centred",
     {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}},
     -100,
     .5f,
     -50,
     .5f,
     200,
     0,
     100,
     0},
    {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, 10, 0, 20, 0, 100, 0, 50, 0},
    {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}}, -110, 1, -60, 1, 100, 0, 50, 0},
    {"stretched with margins",
     {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20}},
     20,
     0,
     10,
     0,
     -40,
     1,
     -20,
     1},
    {"bottom bar", {{0, 0}, {1, 0}, {.5f, 0}, {0, 5}, {0, 80}}, 0, 0, 5, 0, 0, 1, 80, 0},
    {"pivot at top-left of a centred anchor",
     {{.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 100}},
     0,
     .5f,
     -100,
     .5f,
     100,
     0,
     100,
     0},
    {"right column, offset by pivot",
     {{1, 0}, {1, 1}, {1, .5f}, {-20, 0}, {300, -100}},
     -320,
     1,
     50,
     0,
     300,
     0,
     -100,
     1},
};

class AnchorTest : public UiTest {};

TEST_F(AnchorTest, AnchorsAndPivotsPlaceRectanglesAtTwoScreenSizes) {
    Canvas* canvas = PixelCanvas();
    std::vector<RectTransform*> rects;
    for (const AnchorCase& c : kAnchorCases)
        rects.push_back(AddRect(&canvas->GetGameObject(), c.name, c.rect));
    for (Vector2 screen : {Vector2(1920, 1080), Vector2(1280, 720)}) {
        ui.SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        for (size_t i = 0; i < rects.size(); ++i) {
            const AnchorCase& c = kAnchorCases[i];
            const Rect r = rects[i]->CanvasRect();
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(screen.x));
            EXPECT_FLOAT_EQ(r.x, c.x0 + c.xw * screen.x);
            EXPECT_FLOAT_EQ(r.y, c.y0 + c.yh * screen.y);
            EXPECT_FLOAT_EQ(r.width, c.w0 + c.ww * screen.x);
            EXPECT_FLOAT_EQ(r.height, c.h0 + c.hh * screen.y);
            // On screen the same rectangle, measured from the top.
            const Rect px = ui.ScreenRect(*rects[i]);
            EXPECT_FLOAT_EQ(px.x, r.x);
            EXPECT_FLOAT_EQ(px.y, screen.y - (r.y + r.height));
        }
    }
}

TEST_F(AnchorTest, ChildrenFollowTheirParentAndItsLocalScale) {
    Canvas* canvas = PixelCanvas();
    RectTransform* panel = AddBox(&canvas->GetGameObject(), "Panel", {100, 100}, {400, 200});
    RectTransform* child =
        AddRect(&panel->GetGameObject(), "Child", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 20}});
    EXPECT_EQ(child->CanvasRect(), (Rect{450, 280, 50, 20}));
    EXPECT_EQ(child->LocalPosition(), Vector2(400, 200));  // the parent's pivot is its bottom-left corner

    // Halving the panel about its pivot (bottom-left) halves everything inside it.
    panel->GetGameObject().GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(panel->CanvasRect(), (Rect{100, 100, 200, 100}));
    EXPECT_EQ(child->CanvasRect(), (Rect{275, 190, 25, 10}));
    // The screen point at the child's corner is its local corner.
    const auto local = ui.ScreenToLocal(*child, {275, 1080 - 190});
    ASSERT_TRUE(local.has_value());
    EXPECT_NEAR(local->x, -50, 1e-3);
    EXPECT_NEAR(local->y, -20, 1e-3);

    // Moving by local position keeps the anchors and changes the anchored position.
    child->SetLocalPosition({200, 100});
    EXPECT_EQ(child->AnchoredPosition(), Vector2(-200, -100));
    EXPECT_EQ(child->CanvasRect(), (Rect{175, 140, 25, 10}));
    child->SetSize({80, 40});
    EXPECT_EQ(child->Size(), Vector2(80, 40));
}

TEST_F(AnchorTest, LayoutIsRecomputedOnlyWhenSomethingItDependsOnChanged) {
    Canvas* canvas = PixelCanvas();
    RectTransform* panel =
        AddRect(&canvas->GetGameObject(), "Panel", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
    RectTransform* child =
        AddRect(&panel->GetGameObject(), "Child", {{0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 50}});
    child->CanvasRect();
    const int panelCount = panel->LayoutCount();
    const int childCount = child->LayoutCount();
    for (int i = 0; i < 5; ++i)
        child->CanvasRect();
    _world->RunFrames(3);
    EXPECT_EQ(panel->LayoutCount(), panelCount);
    EXPECT_EQ(child->LayoutCount(), childCount);

    // The same value again is no change.
    child->SetSizeDelta({0, 50});
    child->CanvasRect();
    EXPECT_EQ(child->LayoutCount(), childCount);

    // A parent change reaches the child.
    panel->SetSizeDelta({-100, 0});
    EXPECT_EQ(child->CanvasRect().width, 1820);
    EXPECT_EQ(child->LayoutCount(), childCount + 1);

    // So does a new screen size through the canvas.
    ui.SetScreenSize(1000, 500);
    EXPECT_EQ(child->CanvasRect().width, 900);
    EXPECT_EQ(child->LayoutCount(), childCount + 2);

    // And the child's own local scale.
    child->GetGameObject().GetTransform().SetLocalScale({1, 2, 1});
    EXPECT_EQ(child->CanvasRect().height, 100);
    EXPECT_EQ(child->LayoutCount(), childCount + 3);
}

struct ScaleCase {
    Vector2 screen;
    float match;
    float scale;
};

TEST_F(AnchorTest, ReferenceResolutionScalesBetweenWidthAndHeight) {
    const ScaleCase cases[] = {
        {{1920, 1080}, 0.5f, 1.0f},
        {{3840, 2160}, 0.5f, 2.0f},
        {{1280, 720}, 0.0f, 2.0f / 3.0f},
        {{2400, 1080}, 0.0f, 1.25f},             // a wider phone, matching the width
        {{2400, 1080}, 1.0f, 1.0f},              // matching the height
        {{2400, 1080}, 0.5f, std::sqrt(1.25f)},  // halfway in log space
        {{1080, 1920}, 0.5f, std::sqrt(0.5625f * 1.7777778f)},
    };
    auto* canvas = GameObject::Create("Canvas")->AddBehaviour<Canvas>();
    canvas->referenceResolution = {1920, 1080};
    RectTransform* corner =
        AddRect(&canvas->GetGameObject(), "Corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}});
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + " match " +
                     std::to_string(c.match));
        ui.SetScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->PixelsPerUnit(), c.scale, 1e-4);
        EXPECT_NEAR(canvas->Size().x, c.screen.x / c.scale, 1e-2);
        EXPECT_NEAR(canvas->Size().y, c.screen.y / c.scale, 1e-2);
        // A corner element keeps its canvas-unit margin, scaled to pixels, on every screen.
        const Rect px = ui.ScreenRect(*corner);
        EXPECT_NEAR(px.x + px.width, c.screen.x - 10 * c.scale, 1e-2);
        EXPECT_NEAR(px.y, 10 * c.scale, 1e-2);
        EXPECT_NEAR(px.width, 100 * c.scale, 1e-2);
    }
}

TEST_F(AnchorTest, ScreenAndCanvasPointsConvertBothWays) {
    auto* canvas = GameObject::Create("Canvas")->AddBehaviour<Canvas>();
    ui.SetScreenSize(3840, 2160);  // scale 2
    const auto p = ui.ScreenToCanvas(*canvas, {100, 2160 - 300});
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, Vector2(50, 150));
    EXPECT_EQ(*ui.CanvasToScreen(*canvas, *p), Vector2(100, 1860));
}

}  // namespace
}  // namespace Engine::UI::Testing
