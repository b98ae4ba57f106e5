/*
 * Lays out and draws text labels, then checks the layout results, the glyph quads and sometimes
 * the rasterized pixels. The fixture provides one label in a known box; a test sets its properties
 * and runs a frame, which redoes the layout if needed and rebuilds the draw list. Layout counters
 * show which changes cost a new layout and which only recolour quads. The last test uses a
 * behaviour that asks for an overlay label from within the frame.
 */
#include "engine/core/ReflectImpl.h"
#include "engine/text/tests/Samples.h"
#include "engine/ui/tests/UiTestKit.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI::Testing {
namespace {

// Starts inverted, so the first quad sets all four sides. With no glyph quads it stays inverted,
// with x0 at plus and x1 at minus infinity.
struct Bounds {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
};

Bounds GlyphBounds(const DrawList& list) {
    Bounds b;
    for (const DrawQuad& q : list.quads) {
        // Solid and sprite quads are skipped, so an image behind the text doesn't widen the
        // bounds.
        if (q.source != QuadSource::GlyphPage) continue;
        b.x0 = std::min(b.x0, q.rect.x);
        b.y0 = std::min(b.y0, q.rect.y);
        b.x1 = std::max(b.x1, q.rect.x + q.rect.width);
        b.y1 = std::max(b.y1, q.rect.y + q.rect.height);
    }
    return b;
}

class TextTest : public UiTest {
protected:
    // The box spans canvas y 420..620; on a screen 720 high that is 720 - 620 = 100 to 720 - 420 =
    // 300 from the top.
    TextTest() : UiTest(1280, 720) {
        canvas = PixelCanvas();
        // A box at pixels x 100..900, y 100..300.
        label = AddBox(&canvas->GetGameObject(), "Label", {100, 420}, {800, 200})
                    ->GetGameObject()
                    .AddBehaviour<Text>();
        label->fontSize = 32;
    }

    Canvas* canvas = nullptr;
    Text* label = nullptr;
};

TEST_F(TextTest, EveryLanguageProducesGlyphQuadsInsideItsRectangle) {
    const Rect box{100, 100, 800, 200};
    for (const auto& sample : ::Engine::Text::Samples::kSentences) {
        SCOPED_TRACE(sample.language);
        label->text = std::string(sample.text);
        label->language = sample.language;
        _world->Frame();
        ASSERT_NE(label->Layout(), nullptr);
        // Zero missing glyphs means that the available fonts cover every character of the sample.
        EXPECT_EQ(label->Layout()->missingGlyphs, 0);
        const DrawList& list = ui.Draws();
        ASSERT_FALSE(list.quads.empty());
        for (const DrawQuad& q : list.quads) {
            EXPECT_EQ(q.source, QuadSource::GlyphPage);
            EXPECT_GT(q.rect.width, 0);
        }
        // Ink may overhang the line box a little (stacked Arabic marks rise above the ascender); nothing
        // lands farther out than a fifth of the font size.
        const float slack = 0.2f * label->fontSize;
        const Bounds b = GlyphBounds(list);
        // At font size 32 the slack is 6.4 pixels, so ink may start at 93.6 but no further left.
        EXPECT_GE(b.x0, box.x - slack);
        EXPECT_LE(b.x1, box.x + box.width + slack);
        EXPECT_GE(b.y0, box.y - slack);
        EXPECT_LE(b.y1, box.y + box.height + slack);
        // The lines themselves are inside.
        for (const auto& line : label->Layout()->lines) {
            // Line positions are relative to the label's box, so they are compared with 0 and the
            // box size and not with screen pixels.
            EXPECT_GE(line.x, -0.5f);
            EXPECT_LE(line.x + line.width, box.width + 0.5f);
            EXPECT_GE(line.top, 0);
            EXPECT_LE(line.top + line.height, box.height);
        }
    }
}

TEST_F(TextTest, ArabicStartsAtTheRightUnlessAlignedOtherwise) {
    label->text = "مرحبا بالعالم";
    label->language = "ar";
    _world->Frame();
    Bounds b = GlyphBounds(ui.Draws());
    EXPECT_NEAR(b.x1, 900, 4);  // right edge of the box
    // The box's centre is at x 500, so all of the text lies in the right half.
    EXPECT_GT(b.x0, 500);

    // An explicit alignment overrides the text direction, while Start follows it: right for
    // Arabic, left for English.
    label->align = TextAlign::Left;
    _world->Frame();
    b = GlyphBounds(ui.Draws());
    EXPECT_NEAR(b.x0, 100, 4);

    // Latin text starts at the left.
    label->align = TextAlign::Start;
    label->text = "Hello world";
    label->language = "en";
    _world->Frame();
    b = GlyphBounds(ui.Draws());
    EXPECT_NEAR(b.x0, 100, 4);
    EXPECT_LT(b.x1, 500);

    label->align = TextAlign::Center;
    _world->Frame();
    b = GlyphBounds(ui.Draws());
    EXPECT_NEAR((b.x0 + b.x1) * 0.5f, 500, 4);
}

TEST_F(TextTest, TextIsDrawnInItsColourInsideItsRectangle) {
    label->text = "关卡3 Level";
    label->color = {0, 1, 0, 1};
    _world->Frame();
    const RasterImage raster = ui.Rasterize({0, 0, 0, 1});
    // Anti-aliased edges blend with black; count clearly green pixels.
    int inside = 0, outside = 0;
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x) {
            const RgbaFloatPixel p = raster.At(x, y);
            // Pixels below half intensity are mostly blended edges, so they are left out of the
            // colour check as well as the counts.
            if (p.g < 0.5f) continue;
            EXPECT_LT(p.r, 0.01f);
            // The box with a margin of two pixels on each side.
            const bool in = x >= 98 && x < 902 && y >= 98 && y < 302;
            (in ? inside : outside)++;
        }
    // Guards the next check, which would also pass if nothing had been drawn.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(TextTest, LayoutIsRedoneOnlyWhenTheTextOrItsSizeChanges) {
    label->text = "Score 10";
    _world->Frame();
    EXPECT_EQ(label->LayoutCount(), 1);
    // Frames without a change must reuse the existing layout.
    _world->RunFrames(3);
    EXPECT_EQ(label->LayoutCount(), 1);

    // Colour and alpha only recolour the quads.
    label->color = {1, 0, 0, 0.5f};
    _world->Frame();
    EXPECT_EQ(label->LayoutCount(), 1);
    ASSERT_FALSE(ui.Draws().quads.empty());
    EXPECT_EQ(ui.Draws().quads[0].color, (Color{1, 0, 0, 0.5f}));

    label->text = "Score 11";
    _world->Frame();
    EXPECT_EQ(label->LayoutCount(), 2);

    // A bigger screen means bigger glyphs: laid out again at the new pixel size.
    canvas->fixedScale = 2;
    _world->Frame();
    EXPECT_EQ(label->LayoutCount(), 3);
    // The layout works in pixels: font size 32 times a scale of 2 gives 64.
    EXPECT_FLOAT_EQ(label->Layout()->fontSize, 64);
}

TEST_F(TextTest, UpperCaseKeepsTagsAndTagColoursWin) {
    // The tag must survive upper-casing, or it would no longer be read as a colour and would show
    // up in the text.
    label->text = "<color=#FF0000FF>red</color> istanbul";
    label->color = {0, 1, 0, 1};
    label->upperCase = true;
    _world->Frame();
    ASSERT_NE(label->Layout(), nullptr);
    EXPECT_EQ(label->Layout()->text, U"RED ISTANBUL");
    int red = 0, green = 0;
    for (const DrawQuad& q : ui.Draws().quads) {
        if (q.color == Color{1, 0, 0, 1}) ++red;
        if (q.color == Color{0, 1, 0, 1}) ++green;
    }
    // Three glyphs for RED keep the tag's colour, and the eight of ISTANBUL take the label's. The
    // space yields no quad in either colour.
    EXPECT_EQ(red, 3);
    EXPECT_EQ(green, 8);

    // With rich text off the tags are plain characters.
    label->richText = false;
    // Upper-casing is turned off too, so that the tag, now ordinary text, keeps its lower-case
    // letters for the comparison.
    label->upperCase = false;
    _world->Frame();
    EXPECT_EQ(label->Layout()->text.substr(0, 7), U"<color=");
}

TEST_F(TextTest, ShrinkToFitMakesLongTextFit) {
    label->text =
        "A long sentence that cannot possibly fit on two lines of this box at the size it asks for.";
    label->fontSize = 80;
    _world->Frame();
    // Shows that the text really is too large at size 80; otherwise the shrinking below would
    // prove nothing.
    EXPECT_FALSE(label->Layout()->fits);

    label->shrinkToFit = true;
    _world->Frame();
    EXPECT_TRUE(label->Layout()->fits);
    EXPECT_LT(label->Layout()->fontSize, 80);
    // Shrinking stops at minFontSize, so the chosen size lies between that and the requested 80.
    EXPECT_GE(label->Layout()->fontSize, label->minFontSize);
    const Bounds b = GlyphBounds(ui.Draws());
    // The box ends at y 300; two pixels are allowed for overhang.
    EXPECT_LE(b.y1, 302);
}

TEST_F(TextTest, WithoutWrappingTextStaysOnOneLine) {
    label->text = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
    _world->Frame();
    // The text must need several lines first, so that the single line below is due to turning
    // wrapping off.
    EXPECT_GT(label->Layout()->lines.size(), 1u);
    label->wrap = false;
    _world->Frame();
    EXPECT_EQ(label->Layout()->lines.size(), 1u);
}

TEST_F(TextTest, ALabelFadesWithItsCanvasGroup) {
    label->text = "Loading";
    auto* group = canvas->GetGameObject().AddBehaviour<CanvasGroup>();
    group->alpha = 0.25f;
    _world->Frame();
    ASSERT_FALSE(ui.Draws().quads.empty());
    // The label's own alpha is 1, so the quad carries the group's 0.25 unchanged.
    EXPECT_FLOAT_EQ(ui.Draws().quads[0].color.a, 0.25f);
    group->alpha = 0;
    _world->Frame();
    // At alpha 0 the quads are left out altogether instead of being drawn invisibly. The layout is
    // kept, as the count below shows.
    EXPECT_TRUE(ui.Draws().quads.empty());
    EXPECT_EQ(label->LayoutCount(), 1);
}

}  // namespace
}  // namespace Engine::UI::Testing

namespace Engine::UI::Testing {
namespace {

// Draws an overlay label from the frame, as game code does for a read-out.
class OverlayWriter : public Behaviour {
    ENGINE_BEHAVIOUR(OverlayWriter, Behaviour)
public:
    std::string text = "60 FPS";
    // An overlay label lasts only for the frame that asks for it, so the request is repeated every
    // frame. Its rectangle is in screen pixels from the top left.
    void OnFrame() override {
        TextSettings s;
        s.text = text;
        s.fontSize = 36;
        s.bold = true;
        UiSystem::Current()->DrawOverlayLabel({20, 60, 200, 50}, s, {0.87f, 0.53f, 1, 1});
    }
};

TEST_F(TextTest, OverlayLabelsDrawOverEveryCanvasForTheFrameTheyAreAskedFor) {
    Canvas* top = PixelCanvas("Top", 100);
    // An opaque image over the whole screen on a high sort order: the overlay has to come after
    // even this.
    AddImage(&top->GetGameObject(), "Cover", {0, 0}, {1280, 720}, {0, 0, 0, 1});
    auto* writer = GameObject::Create("Stats")->AddBehaviour<OverlayWriter>();
    _world->RunFrames(3);  // starts on the first, draws from the second
    const DrawList& list = ui.Draws();
    ASSERT_GT(list.Size(), 1u);
    // Quads are drawn in list order, so being last means being on top.
    EXPECT_EQ(list.quads.back().color, (Color{0.87f, 0.53f, 1, 1}));
    EXPECT_EQ(list.quads.back().source, QuadSource::GlyphPage);
    const Bounds b = GlyphBounds(list);
    EXPECT_GE(b.x0, 20);
    EXPECT_LT(b.x1, 220);
    EXPECT_GE(b.y0, 55);
    // The label was asked for in more than one frame with the same text, yet it was laid out once,
    // so the layout is reused between requests.
    EXPECT_EQ(ui.OverlayLayoutCount(), 1);

    writer->text = "59 FPS";
    _world->Frame();
    // New text makes the kept layout useless, so a second one is due.
    EXPECT_EQ(ui.OverlayLayoutCount(), 2);
    writer->SetEnabled(false);
    // A disabled writer makes no request, and the label is gone in that same frame.
    _world->Frame();
    for (const DrawQuad& q : ui.Draws().quads)
        EXPECT_NE(q.source, QuadSource::GlyphPage);
}

}  // namespace
}  // namespace Engine::UI::Testing

// The counterpart of the ENGINE_BEHAVIOUR line in the class, placed outside the namespaces with
// the full name.
ENGINE_REGISTER(Engine::UI::Testing::OverlayWriter) {}
