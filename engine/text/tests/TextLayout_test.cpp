/*
 * Exercises the whole path from a string to positioned glyph quads through TextSystem. Layout
 * parses, shapes, wraps and aligns the text, rasterises its glyphs into the atlas and returns
 * lines and quads; Measure returns the same lines without quads and leaves the atlas alone. Some
 * tests then draw the quads with RasterizeLayout and look for ink. Quads refer to characters by
 * their index in the visible text, so many expectations depend on counting the characters of the
 * sample string.
 */
#include "engine/text/CpuRaster.h"
#include "engine/text/TextSystem.h"
#include "engine/text/tests/Samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Engine::Text {
namespace {

// GoogleTest builds a new fixture for each test, so the glyph cache and atlas start empty. The
// tests that count cached glyphs or pages rely on that.
class LayoutTest : public ::testing::Test {
protected:
    // Leaves the box at its default, which sets no width and so does not wrap.
    static LayoutSettings Settings(float size = 20) {
        LayoutSettings s;
        s.fontSize = size;
        return s;
    }

    // Quads of the characters at these text indices (a cluster's quad sits on its first character).
    static std::vector<const GlyphQuad*> QuadsAt(const TextLayout& layout, int index) {
        std::vector<const GlyphQuad*> found;
        for (const GlyphQuad& q : layout.quads) {
            if (q.textIndex == index) found.push_back(&q);
        }
        return found;
    }
    // Horizontal middle of the character's first quad. Without a quad it records a failure and
    // returns NAN, because ASSERT can't be used in a function that returns a value; comparisons
    // with NAN then fail as well.
    static float CenterX(const TextLayout& layout, int index) {
        const auto quads = QuadsAt(layout, index);
        EXPECT_FALSE(quads.empty()) << "no quad for index " << index;
        if (quads.empty()) return NAN;
        return (quads[0]->rect.x0 + quads[0]->rect.x1) * 0.5f;
    }
    static float MinX(const TextLayout& layout) {
        float x = INFINITY;
        for (const GlyphQuad& q : layout.quads)
            x = std::min(x, q.rect.x0);
        return x;
    }

    TextSystem text;
};

TEST_F(LayoutTest, EverySampleLaysOutWithInk) {
    for (const Samples::Sample& sample : Samples::kSentences) {
        LayoutSettings s = Settings(24);
        s.language = sample.language;
        const TextLayout layout = text.Layout(sample.text, s);
        EXPECT_EQ(layout.missingGlyphs, 0) << sample.text;
        EXPECT_FALSE(layout.quads.empty()) << sample.text;
        // The tests below this point index into lines, and the samples are single lines without a
        // box to wrap them.
        ASSERT_EQ(layout.lines.size(), 1u) << sample.text;
        EXPECT_GT(layout.size.x, 0) << sample.text;
        for (const GlyphQuad& q : layout.quads) {
            EXPECT_NE(q.glyph, 0u);
            EXPECT_GT(q.rect.Width(), 0);
            // A reversed or empty texture rectangle would draw the glyph mirrored or not at all.
            EXPECT_LT(q.uv.x0, q.uv.x1);
            EXPECT_LT(q.uv.y0, q.uv.y1);
        }
    }
}

TEST_F(LayoutTest, ArabicRunsRightToLeft) {
    const TextLayout layout = text.Layout("مرحبا", Settings());
    ASSERT_EQ(layout.text.size(), 5u);
    // Index 0 is the first letter read, which stands right-most.
    EXPECT_GT(CenterX(layout, 0), CenterX(layout, 4));
    EXPECT_TRUE(layout.lines[0].rightToLeft);
}

TEST_F(LayoutTest, DigitsInArabicKeepTheirOrderAndSitLeftOfTheWords) {
    // "Level 12": in a right-to-left paragraph the number goes on the left, still read 1 then 2.
    const TextLayout layout = text.Layout("المستوى 12", Settings());
    // Seven letters at 0 to 6, a space at 7 and the digits at 8 and 9; the indices below depend on
    // this count.
    ASSERT_EQ(layout.text.size(), 10u);
    const float one = CenterX(layout, 8);
    const float two = CenterX(layout, 9);
    EXPECT_LT(one, two);
    EXPECT_LT(two, CenterX(layout, 6));  // the word's last letter is left-most among letters
    EXPECT_GT(CenterX(layout, 0), CenterX(layout, 6));
}

TEST_F(LayoutTest, LatinInsideArabicAndArabicInsideLatin) {
    {
        // Right-to-left paragraph: first word right-most, the Latin word in the middle reads left to right.
        const std::u32string t = U"مرحبا Hello عالم";
        const TextLayout layout = text.Layout("مرحبا Hello عالم", Settings());
        // The first word takes 0 to 4, Hello 6 to 10 and the last word 12 to 15.
        ASSERT_EQ(layout.text, t);
        const float firstWord = CenterX(layout, 0);
        const float h = CenterX(layout, 6);
        const float o = CenterX(layout, 10);
        const float lastWord = CenterX(layout, 12);
        EXPECT_LT(h, o);
        EXPECT_GT(firstWord, o);
        // From left to right the screen shows the last word, Hello and then the first word.
        EXPECT_LT(lastWord, h);
    }
    {
        // Left-to-right paragraph: the two Arabic words swap places on screen.
        const TextLayout layout = text.Layout("Score: مرحبا عالم!", Settings());
        // "Score: " fills 0 to 6, the Arabic words start at 7 and 13, and the exclamation mark is
        // at 17.
        const float s = CenterX(layout, 0);
        const float firstArabic = CenterX(layout, 7);
        const float secondArabic = CenterX(layout, 13);
        const float bang = CenterX(layout, 17);
        EXPECT_LT(s, secondArabic);
        EXPECT_LT(secondArabic, firstArabic);
        // The mark follows Arabic letters but takes the direction of the paragraph, so it stays at
        // the right end.
        EXPECT_LT(firstArabic, bang);
    }
}

// One wrapping example. The box is given as a sample text instead of in pixels, so the cases do
// not depend on the exact widths of the font.
struct WrapCase {
    const char* name;
    const char* text;
    const char* widthOf;  // the box is this text's width plus 1 px; empty: no wrapping
    size_t lines;
};

TEST_F(LayoutTest, SizesOutOfRangeLayOutAtTheNearestEndOfTheRange) {
    const float largest = text.Layout("Ab", Settings(kMaxFontSize)).size.y;
    const float smallest = text.Layout("Ab", Settings(1)).size.y;
    // If both ends gave the same height, the comparisons below would pass whatever the size did.
    ASSERT_GT(largest, smallest);
    // Infinity counts as too large, while NAN is expected to land on the smallest size together
    // with zero and negative values.
    const struct {
        float size;
        float expected;
    } cases[] = {{1e30f, largest}, {INFINITY, largest}, {-1e30f, smallest}, {0, smallest}, {NAN, smallest}};
    for (const auto& c : cases) {
        // Exact equality is intended: a size outside the range must give the same layout as the
        // end of the range.
        EXPECT_EQ(text.Layout("Ab", Settings(c.size)).size.y, c.expected) << c.size;
        LayoutSettings shrink = Settings(20);
        shrink.overflow = Overflow::Shrink;
        // The box is large enough not to limit the size, so only the two bounds decide the result.
        shrink.box = {4000, 4000};
        // Equal bounds leave the search a single size, which must be brought into range in the
        // same way as fontSize.
        shrink.minSize = c.size;
        shrink.maxSize = c.size;
        EXPECT_EQ(text.Layout("Ab", shrink).size.y, c.expected) << "shrink between " << c.size;
    }
}

TEST_F(LayoutTest, WrapsAtTheWidth) {
    // Some results worth tracing: "well-known" breaks after its hyphen into "well-" and "known".
    // The Chinese full stop may not begin a line, so the character before it moves down with it,
    // giving 2, 3 and 1 characters on three lines. The eight b's fill two lines of four after
    // "aaa". The empty line between two breaks counts as a line.
    const WrapCase cases[] = {
        {"two words a line", "aaa aaa aaa aaa", "aaa aaa", 2},
        {"one word a line", "aaa aaa aaa aaa", "aaa", 4},
        {"spaces hang at the edge", "aaa    aaa", "aaa", 2},
        {"everything fits", "aaa bbb ccc ddd", "aaa bbb ccc ddd", 1},
        {"no width, no wrap", "aaa bbb ccc ddd", "", 1},
        {"long word is cut", "abcdefghijkl", "abcd", 3},
        {"explicit breaks", "a\nb\n\nc", "", 4},
        {"explicit and wrapped", "aaa aaa\naaa", "aaa", 3},
        {"CJK breaks between characters", "加载中加载中", "加载中", 2},
        {"no CJK break before a full stop", "加载中。加载", "加载中", 3},
        {"hyphenated word", "well-known", "known", 2},
        {"a word wider than the box is cut", "aaa bbbbbbbb", "bbbb", 3},
    };
    for (const WrapCase& c : cases) {
        LayoutSettings s = Settings();
        // The extra pixel keeps rounding from pushing the last glyph over the edge. The reference
        // text is measured without a box, so it does not wrap itself.
        if (*c.widthOf) s.box.x = text.Measure(c.widthOf, Settings()).size.x + 1;
        const TextLayout layout = text.Measure(c.text, s);
        EXPECT_EQ(layout.lines.size(), c.lines) << c.name;
        // A width of 0 means no wrapping, so there is no limit to compare with.
        if (s.box.x > 0) {
            EXPECT_LE(layout.size.x, s.box.x) << c.name;
        }
    }
}

// Placing quads must cost each line only its own glyphs and runs, however long the paragraph.
TEST_F(LayoutTest, LongWrappedParagraphsCostTimeLinearInTheirLength) {
    struct Case {
        const char* name;
        std::string word;  // repeated, each followed by a space
    };
    // The cases vary what a line has to search through: one run over the whole paragraph, many
    // short runs, reversed glyph order, and runs of alternating direction.
    const Case cases[] = {
        {"one long run", "word"},
        {"a run per word", "<b>bold</b> plain"},
        {"right to left", "نصٌّ حكيمٌ"},
        {"mixed directions", "abc نصٌّ 123"},
    };
    for (const Case& c : cases) {
        std::string paragraph;
        // 1500 repeats of the longest case, 18 characters with its tags and space, make 27000
        // characters, so the length cap does not cut the paragraph.
        for (int i = 0; i < 1500; ++i)
            paragraph += c.word + " ";
        // Without a width the paragraph stays on one line and gives the number of quads to expect.
        const TextLayout unwrapped = text.Layout(paragraph, Settings());
        LayoutSettings s = Settings();
        s.box.x = 120;
        const TextLayout wrapped = text.Layout(paragraph, s);
        // With few lines, even a scan of the whole paragraph for each line could stay under the
        // bound below.
        ASSERT_GT(wrapped.lines.size(), 500u) << c.name;
        // Every glyph is placed once, on whichever line it lands.
        EXPECT_EQ(wrapped.quads.size(), unwrapped.quads.size()) << c.name;
        // Counts steps instead of time, so the result does not depend on the machine. Visiting all
        // glyphs again for each of 500 lines would take hundreds of steps per character, far over
        // 4.
        EXPECT_LT(wrapped.workSteps, 4 * wrapped.text.size()) << c.name;
    }
}

TEST_F(LayoutTest, ATextPastTheCapIsLaidOutUpToTheCap) {
    std::string huge;
    // 200000 times 5 characters is a million, well past the cap of 65536.
    for (int i = 0; i < 200000; ++i)
        huge += "word ";
    LayoutSettings s = Settings(12);
    s.box.x = 300;
    const TextLayout layout = text.Layout(huge, s);
    EXPECT_EQ(layout.text.size(), kMaxTextCharacters);
    // The capped text holds about 13000 words, and some 13 short words at most fit in 300 pixels
    // at this size.
    EXPECT_GT(layout.lines.size(), 1000u);
}

TEST_F(LayoutTest, WrappedLinesStackDownwards) {
    LayoutSettings s = Settings();
    // The width is measured before the box is set, so "aaa" itself is not wrapped.
    s.box.x = text.Measure("aaa", s).size.x + 1;
    const TextLayout layout = text.Layout("aaa aaa aaa", s);
    ASSERT_EQ(layout.lines.size(), 3u);
    for (size_t i = 1; i < layout.lines.size(); ++i) {
        // Lines touch without gaps: the top of each is the bottom of the one before.
        EXPECT_FLOAT_EQ(layout.lines[i].top, layout.lines[i - 1].top + layout.lines[i - 1].height);
        EXPECT_GT(layout.lines[i].baseline, layout.lines[i - 1].baseline);
    }
    EXPECT_NEAR(layout.size.y, 3 * layout.lines[0].height, 1e-3);
    // Each line's quads lie on that line.
    for (const GlyphQuad& q : layout.quads) {
        // The line owning a quad is found by its half-open text range, since quads carry a text
        // index and no line number.
        const auto line = std::find_if(layout.lines.begin(), layout.lines.end(), [&](const LineMetrics& l) {
            return q.textIndex >= l.begin && q.textIndex < l.end;
        });
        ASSERT_NE(line, layout.lines.end());
        // The letter "a" has no descender, so its quad starts above the baseline and ends at it,
        // give or take the pixel of rounding.
        EXPECT_LT(q.rect.y0, line->baseline);
        EXPECT_GE(q.rect.y1, line->baseline - 1);
    }
    // Line spacing scales the line height.
    LayoutSettings spaced = s;
    spaced.lineSpacing = 1.5f;
    // Spacing applies to the last line too, so the whole block grows by the factor.
    EXPECT_NEAR(text.Measure("aaa aaa aaa", spaced).size.y, 1.5f * layout.size.y, 0.01f);
}

TEST_F(LayoutTest, HorizontalAlignmentMovesLines) {
    LayoutSettings s = Settings();
    s.box = {300, 0};
    const HorizontalAlign modes[] = {HorizontalAlign::Left, HorizontalAlign::Center, HorizontalAlign::Right};
    std::vector<TextLayout> layouts;
    for (HorizontalAlign mode : modes) {
        s.horizontal = mode;
        layouts.push_back(text.Layout("Hi there\nHi", s));
    }
    for (size_t line = 0; line < 2; ++line) {
        // The width is read from the left-aligned layout, because alignment moves a line but must
        // not change its width.
        const float w = layouts[0].lines[line].width;
        EXPECT_FLOAT_EQ(layouts[0].lines[line].x, 0);
        EXPECT_FLOAT_EQ(layouts[1].lines[line].x, (300 - w) / 2);
        EXPECT_FLOAT_EQ(layouts[2].lines[line].x, 300 - w);
    }
    // Quads move with their line (whole pixels, so within one pixel of the line's shift).
    for (size_t mode = 1; mode < 3; ++mode) {
        ASSERT_EQ(layouts[mode].quads.size(), layouts[0].quads.size());
        for (size_t i = 0; i < layouts[0].quads.size(); ++i) {
            const GlyphQuad& q = layouts[mode].quads[i];
            // "Hi there" takes 0 to 7 and the line break 8, so the second line begins at 9.
            const auto line = q.textIndex < 8 ? 0u : 1u;
            // Left-aligned lines start at 0, so a line's x is also the distance its quads have
            // moved.
            const float shift = layouts[mode].lines[line].x;
            EXPECT_NEAR(q.rect.x0 - layouts[0].quads[i].rect.x0, shift, 1.0f);
        }
    }
    // Right-aligned ink ends at the right edge.
    float right = 0;
    for (const GlyphQuad& q : layouts[2].quads)
        right = std::max(right, q.rect.x1);
    // The advance of the last glyph includes some blank space beside its ink, hence the tolerance
    // of 3 pixels.
    EXPECT_NEAR(right, 300, 3);
}

TEST_F(LayoutTest, VerticalAlignmentMovesTheBlock) {
    LayoutSettings s = Settings();
    s.box = {200, 200};
    s.vertical = VerticalAlign::Top;
    const TextLayout top = text.Layout("one\ntwo", s);
    s.vertical = VerticalAlign::Middle;
    const TextLayout middle = text.Layout("one\ntwo", s);
    s.vertical = VerticalAlign::Bottom;
    const TextLayout bottom = text.Layout("one\ntwo", s);
    // The height of the text block; alignment distributes what remains of the 200 pixels.
    const float h = top.size.y;
    EXPECT_FLOAT_EQ(top.lines[0].top, 0);
    EXPECT_FLOAT_EQ(middle.lines[0].top, (200 - h) / 2);
    EXPECT_FLOAT_EQ(bottom.lines[0].top, 200 - h);
    // The bottom of the last line meets the bottom of the box.
    EXPECT_FLOAT_EQ(bottom.lines[1].top + bottom.lines[1].height, 200);
    // Quads sit on whole pixels while line positions may be fractional, so they can differ by up
    // to a pixel.
    EXPECT_NEAR(middle.quads[0].rect.y0 - top.quads[0].rect.y0, (200 - h) / 2, 1.0f);
}

TEST_F(LayoutTest, ShrinkToFitFindsTheLargestSizeThatFits) {
    LayoutSettings s = Settings(40);
    s.box = {160, 60};
    s.overflow = Overflow::Shrink;
    s.minSize = 6;
    s.maxSize = 40;
    const char* sentence = "The quick brown fox jumps over the lazy dog.";
    const TextLayout layout = text.Layout(sentence, s);
    EXPECT_TRUE(layout.fits);
    // A size strictly between the bounds shows that the search stopped at the box and not at a
    // limit.
    EXPECT_GT(layout.fontSize, 6);
    EXPECT_LT(layout.fontSize, 40);
    EXPECT_LE(layout.size.x, 160);
    EXPECT_LE(layout.size.y, 60);
    EXPECT_GT(layout.lines.size(), 1u);
    // One pixel more would not fit.
    LayoutSettings bigger = s;
    // This mode keeps the requested size and only reports whether it fits, which lets the test
    // probe the sizes around the result.
    bigger.overflow = Overflow::Overflow;
    bigger.fontSize = layout.fontSize + 1;
    EXPECT_FALSE(text.Measure(sentence, bigger).fits);
    // The found size must fit in this mode too, so both modes wrap and measure alike.
    bigger.fontSize = layout.fontSize;
    EXPECT_TRUE(text.Measure(sentence, bigger).fits);

    // Short text grows to the maximum; text that cannot fit stops at the minimum.
    EXPECT_EQ(text.Measure("Hi", s).fontSize, 40);
    // Even at size 6 a line is taller than 5 pixels, so no size in the range can fit.
    s.box = {20, 5};
    const TextLayout tooMuch = text.Measure(sentence, s);
    EXPECT_EQ(tooMuch.fontSize, 6);
    // The text is still laid out at the minimum; the flag is how a caller learns that it spills
    // over.
    EXPECT_FALSE(tooMuch.fits);
}

TEST_F(LayoutTest, MeasureMatchesLayoutWithoutTouchingTheAtlas) {
    LayoutSettings s = Settings(18);
    s.box = {120, 0};
    const char* sample = "Съешь же ещё этих мягких французских булок";
    const TextLayout measured = text.Measure(sample, s);
    EXPECT_TRUE(measured.quads.empty());
    // These checks must come before the call to Layout, which fills the cache and opens a page.
    EXPECT_EQ(text.Glyphs().Size(), 0u);
    EXPECT_EQ(text.Atlas().PageCount(), 0);
    const TextLayout laidOut = text.Layout(sample, s);
    EXPECT_FALSE(laidOut.quads.empty());
    // Sizes are compared exactly: callers may reserve space with Measure and draw with Layout
    // later.
    EXPECT_EQ(measured.size, laidOut.size);
    ASSERT_EQ(measured.lines.size(), laidOut.lines.size());
    for (size_t i = 0; i < measured.lines.size(); ++i) {
        EXPECT_EQ(measured.lines[i].begin, laidOut.lines[i].begin);
        EXPECT_EQ(measured.lines[i].end, laidOut.lines[i].end);
    }
}

TEST_F(LayoutTest, RichTextColourAndBoldApplyToTheirGlyphs) {
    LayoutSettings s = Settings();
    // A grey base colour can't be mistaken for the red of the tag.
    s.color = Color{0.5f, 0.5f, 0.5f, 1};
    const TextLayout layout = text.Layout("ab<color=#FF0000>cd</color><b>ef</b>g", s);
    // Tags take no index, so the letters a to g are 0 to 6 and the ranges in the loop follow from
    // that.
    ASSERT_EQ(layout.text, U"abcdefg");
    const Color red{1, 0, 0, 1};
    const FontId regular = QuadsAt(layout, 0).at(0)->font;
    for (int i = 0; i < 7; ++i) {
        const auto quads = QuadsAt(layout, i);
        // One quad per letter also guards the access to quads[0] below.
        ASSERT_EQ(quads.size(), 1u) << i;
        const bool isRed = i == 2 || i == 3;
        const bool isBold = i == 4 || i == 5;
        // Characters outside a colour tag take the colour from the settings.
        EXPECT_EQ(quads[0]->color, isRed ? red : s.color) << i;
        // Bold letters are recognised by their font, because the default chain has a separate bold
        // face for Latin.
        EXPECT_EQ(quads[0]->font != regular, isBold) << i;
    }
}

TEST_F(LayoutTest, BrokenTagsShowAsTextAndPlainModeIgnoresTags) {
    const TextLayout broken = text.Layout("<color=#12>x", Settings());
    EXPECT_EQ(broken.text, U"<color=#12>x");
    // The rejected tag is drawn like ordinary text, and none of its 12 characters is blank, so
    // each has a quad.
    EXPECT_EQ(broken.quads.size(), broken.text.size());
    LayoutSettings plain = Settings();
    plain.richText = false;
    const TextLayout literal = text.Layout("<b>x</b>", plain);
    EXPECT_EQ(literal.text, U"<b>x</b>");
}

TEST_F(LayoutTest, SizeTagMakesItsGlyphsBigger) {
    const TextLayout layout = text.Layout("a<size=40>a</size>", Settings(20));
    const auto small = QuadsAt(layout, 0);
    const auto big = QuadsAt(layout, 1);
    ASSERT_EQ(small.size(), 1u);
    ASSERT_EQ(big.size(), 1u);
    // 40 is twice the base size of 20; each height is rounded to whole pixels, hence the
    // tolerance.
    EXPECT_NEAR(big[0]->rect.Height(), 2 * small[0]->rect.Height(), 2.0f);
    // Both sit on one baseline: their bottoms align.
    EXPECT_NEAR(big[0]->rect.y1, small[0]->rect.y1, 1.0f);
    // The largest glyph sets the height of the line, so it must be at least that of a line set in
    // size 40 alone.
    EXPECT_GE(layout.lines[0].height, text.Measure("a", Settings(40)).lines[0].height - 1e-3f);
}

TEST_F(LayoutTest, GlyphsAreRasterisedOnce) {
    text.Layout("abcabc", Settings());
    const size_t glyphs = text.Glyphs().Size();
    const uint64_t version = text.Atlas().Page(0).version;
    // The repeated letters share their entries: a, b and c.
    EXPECT_EQ(glyphs, 3u);
    text.Layout("cab", Settings());
    EXPECT_EQ(text.Glyphs().Size(), glyphs);
    // The same letters in another order need no new pixels, so nothing has to be uploaded again.
    EXPECT_EQ(text.Atlas().Page(0).version, version);
    text.Layout("abc", Settings(30));
    // Size is part of the cache key, so the three letters are stored a second time.
    EXPECT_EQ(text.Glyphs().Size(), 2 * glyphs);
    EXPECT_GT(text.Atlas().Page(0).version, version);
    EXPECT_FALSE(text.Atlas().Page(0).dirty.Empty());
    // Marking the page as uploaded clears its dirty area, so the next upload covers just what is
    // drawn after it.
    text.MarkUploaded(0);
    EXPECT_TRUE(text.Atlas().Page(0).dirty.Empty());
}

TEST_F(LayoutTest, InkLandsWhereTheQuadsAre) {
    LayoutSettings s = Settings(28);
    s.box = {420, 120};
    s.horizontal = HorizontalAlign::Center;
    s.vertical = VerticalAlign::Middle;
    // The text mixes Latin, Chinese, Arabic and bold on two lines, so quads from several faces and
    // both directions are checked together.
    const TextLayout layout = text.Layout("Hello, 世界!\nمرحبا <b>bold</b>", s);
    ASSERT_EQ(layout.missingGlyphs, 0);
    // The bitmap has the size of the box, so quad coordinates are pixel coordinates.
    const AlphaBitmap bitmap = RasterizeLayout(layout, text.Atlas(), 420, 120);

    // Uses half-open bounds, so a pixel on the shared edge of two quads belongs to one of them.
    auto insideSomeQuad = [&](int x, int y) {
        for (const GlyphQuad& q : layout.quads) {
            if (x >= q.rect.x0 && x < q.rect.x1 && y >= q.rect.y0 && y < q.rect.y1) return true;
        }
        return false;
    };
    int ink = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            if (bitmap.At(x, y) == 0) continue;
            ++ink;
            ASSERT_TRUE(insideSomeQuad(x, y)) << "stray ink at " << x << "," << y;
        }
    }
    EXPECT_GT(ink, 200);
    // The opposite check: ink outside the quads was ruled out above, and here each quad must have
    // drawn something.
    for (const GlyphQuad& q : layout.quads) {
        int quadInk = 0;
        for (int y = static_cast<int>(q.rect.y0); y < static_cast<int>(q.rect.y1); ++y) {
            for (int x = static_cast<int>(q.rect.x0); x < static_cast<int>(q.rect.x1); ++x)
                quadInk += bitmap.At(x, y) > 0;
        }
        EXPECT_GT(quadInk, 0) << "quad for index " << q.textIndex << " drew nothing";
    }
    // The block is centred: the ink's bounding box sits in the middle of the rectangle.
    int x0 = bitmap.width, x1 = 0, y0 = bitmap.height, y1 = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            if (bitmap.At(x, y) == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
        }
    }
    // 210 and 60 are the middle of the 420 by 120 box. The vertical tolerance is wider because
    // lines are centred by their height, not by their ink.
    EXPECT_NEAR((x0 + x1) * 0.5, 210, 3);
    EXPECT_NEAR((y0 + y1) * 0.5, 60, 5);
    // A lower bound on the extent, so a few pixels near the middle can't pass as centred text.
    EXPECT_GT(x1 - x0, 100);
    EXPECT_GT(y1 - y0, 40);
}

TEST_F(LayoutTest, BoldDrawsMoreInk) {
    // Draws the text at size 32 and sums the coverage, so thicker strokes count even where the
    // outline covers the same pixels.
    auto inkOf = [&](const char* s) {
        const TextLayout layout = text.Layout(s, Settings(32));
        const AlphaBitmap bitmap = RasterizeLayout(layout, text.Atlas(), 400, 60);
        long sum = 0;
        for (uint8_t v : bitmap.pixels)
            sum += v;
        return sum;
    };
    // A real bold face must add over a fifth to the ink; the emboldened one below only has to add
    // a tenth.
    EXPECT_GT(inkOf("<b>Hello</b>"), inkOf("Hello") * 6 / 5);
    EXPECT_GT(inkOf("<b>关卡</b>"), inkOf("关卡") * 11 / 10);  // emboldened: no bold face installed
}

TEST_F(LayoutTest, EmboldenedTextIsWider) {
    const float regular = text.Measure("关卡关卡", Settings(36)).size.x;
    const float bold = text.Measure("<b>关卡关卡</b>", Settings(36)).size.x;
    // Each of the four glyphs widens its advance by the font size times the constant, so measuring
    // accounts for the thicker strokes and neighbours do not collide.
    EXPECT_NEAR(bold - regular, 4 * 36 * kSyntheticBoldWidening, 0.01f);
}

TEST_F(LayoutTest, SmallPagesFillAndTheTextStillDraws) {
    TextSystemOptions options;
    // At size 30 a page of 64 by 64 holds just a few letters, which forces the text over several
    // pages.
    options.atlasPageSize = 64;
    TextSystem small(options);
    LayoutSettings s = Settings(30);
    s.box = {600, 0};
    const TextLayout layout = small.Layout("Съешь же ещё этих мягких булок 关卡加载中", s);
    EXPECT_GT(small.Atlas().PageCount(), 3);
    // Checks that quads name their page; if all said page 0, they would sample the wrong glyphs.
    bool laterPage = false;
    for (const GlyphQuad& q : layout.quads)
        laterPage |= q.page > 0;
    EXPECT_TRUE(laterPage);
    // Every quad's area in the atlas holds ink of its own glyph, whatever the page.
    const AlphaBitmap bitmap =
        RasterizeLayout(layout, small.Atlas(), 600, static_cast<int>(layout.size.y) + 10);
    // A quad with the wrong page or texture area would most likely show up here as empty.
    for (const GlyphQuad& q : layout.quads) {
        int ink = 0;
        for (int y = static_cast<int>(q.rect.y0); y < static_cast<int>(q.rect.y1); ++y) {
            for (int x = static_cast<int>(q.rect.x0); x < static_cast<int>(q.rect.x1); ++x)
                ink += bitmap.At(x, y) > 0;
        }
        EXPECT_GT(ink, 0) << q.textIndex;
    }
}

TEST_F(LayoutTest, AnExplicitFontFileDrawsTheText) {
    TextSystemOptions options;
    // With the default chain off, the file loaded below is the only link that can draw the text.
    options.defaultFallbacks = false;
    TextSystem own(options);
    // The serif face is not part of the default chain, so finding it on the quads proves that the
    // explicit link was used.
    const FontId font = own.Fonts().LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    ASSERT_TRUE(font.Valid());
    own.Fonts().AddFallback(FallbackFont{font, {}, {}});
    const TextLayout layout = own.Layout("Serif", Settings());
    ASSERT_EQ(layout.quads.size(), 5u);
    for (const GlyphQuad& q : layout.quads)
        EXPECT_EQ(q.font, font);
}

TEST_F(LayoutTest, ScriptsOutsideTheChainFindAnInstalledFace) {
    // The default chain lacks Devanagari, so the layout has to look for an installed face and add
    // it before shaping.
    const TextLayout layout = text.Layout("Namaste नमस्ते", Settings());
    EXPECT_EQ(layout.missingGlyphs, 0);
    EXPECT_GT(layout.quads.size(), 10u);
    TextSystemOptions options;
    // Turning discovery off keeps the chain as configured; the uncovered letters are counted and
    // do not stop the layout.
    options.discoverFallbacks = false;
    TextSystem fixed(options);
    EXPECT_GT(fixed.Layout("Namaste नमस्ते", Settings()).missingGlyphs, 0);
}

TEST_F(LayoutTest, EmptyChainStillLaysOutLines) {
    TextSystemOptions options;
    options.defaultFallbacks = false;
    // Both options are needed: discovery alone would find a face for the letters and fill the
    // empty chain.
    options.discoverFallbacks = false;
    TextSystem none(options);
    const TextLayout layout = none.Layout("abc\nd", Settings());
    // Line breaks are still honoured without any font, so callers get usable lines.
    EXPECT_EQ(layout.lines.size(), 2u);
    EXPECT_TRUE(layout.quads.empty());
    // Four letters have no face; the line break is not counted.
    EXPECT_EQ(layout.missingGlyphs, 4);
}

}  // namespace
}  // namespace Engine::Text
