/*
 * Checks that GlyphCache rasterises a glyph once per key and serves it from its atlas afterwards.
 * A key joins font, glyph index, pixel size and emboldening; the cached result gives the atlas
 * slot and the offsets for placing it. The tests look up glyph indices through HarfBuzz, call Get,
 * and then read the atlas pixels, page count and version to see what was really drawn.
 */
#include "engine/text/GlyphCache.h"

#include <gtest/gtest.h>

#include <hb.h>

namespace Engine::Text {
namespace {

class GlyphCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = fonts.LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        ASSERT_TRUE(font.Valid());
    }
    // Returns 0, the index of the missing glyph, when the font has no mapping for the character.
    uint32_t GlyphOf(char32_t c) {
        hb_codepoint_t glyph = 0;
        hb_font_get_nominal_glyph(fonts.HarfBuzzFont(font), c, &glyph);
        return glyph;
    }
    // Sums the coverage bytes inside the glyph's slot, stepping rows by the page's width because
    // the slot is only a window into the page. Call it only for glyphs that have ink.
    long InkOf(const CachedGlyph& g) {
        const AtlasPage& page = cache.Atlas().Page(g.slot.page);
        long sum = 0;
        for (int y = g.slot.rect.y; y < g.slot.rect.y + g.slot.rect.height; ++y) {
            for (int x = g.slot.rect.x; x < g.slot.rect.x + g.slot.rect.width; ++x) {
                sum += page.pixels[static_cast<size_t>(y * page.width + x)];
            }
        }
        return sum;
    }

    FontLibrary fonts;
    FontId font;
    GlyphCache cache{256, 1};
};

TEST_F(GlyphCacheTest, RasterisesOnceIntoTheAtlas) {
    const GlyphKey key{font, GlyphOf(U'H'), 32, false};
    const CachedGlyph h = cache.Get(fonts, key);
    ASSERT_TRUE(h.HasInk());
    // A capital H at 32 px: about 23 px tall, standing on the baseline, a little right of the pen.
    EXPECT_NEAR(h.slot.rect.height, 23, 2);
    // The top offset is measured up from the baseline, so it matches the height of a letter that
    // stands on it.
    EXPECT_NEAR(h.top, h.slot.rect.height, 1);
    EXPECT_GT(h.left, 0);
    // At least the equivalent of 40 fully covered pixels.
    EXPECT_GT(InkOf(h), 255 * 40);
    const uint64_t version = cache.Atlas().Page(0).version;
    const CachedGlyph again = cache.Get(fonts, key);
    EXPECT_EQ(again.slot.rect, h.slot.rect);
    // An unchanged version proves that the second Get wrote nothing to the page.
    EXPECT_EQ(cache.Atlas().Page(0).version, version);
    EXPECT_EQ(cache.Size(), 1u);
}

TEST_F(GlyphCacheTest, SizeAndEmboldeningAreSeparateEntries) {
    const uint32_t glyph = GlyphOf(U'H');
    const CachedGlyph small = cache.Get(fonts, GlyphKey{font, glyph, 16, false});
    const CachedGlyph large = cache.Get(fonts, GlyphKey{font, glyph, 32, false});
    const CachedGlyph bold = cache.Get(fonts, GlyphKey{font, glyph, 32, true});
    EXPECT_EQ(cache.Size(), 3u);
    EXPECT_NEAR(large.slot.rect.height, 2 * small.slot.rect.height, 2);
    EXPECT_GT(bold.slot.rect.width, large.slot.rect.width);
    // Emboldening must add more than a tenth to the ink.
    EXPECT_GT(InkOf(bold), InkOf(large) * 11 / 10);
}

TEST_F(GlyphCacheTest, BlankAndInvalidGlyphsHaveNoInk) {
    EXPECT_FALSE(cache.Get(fonts, GlyphKey{font, GlyphOf(U' '), 24, false}).HasInk());
    // Font id 99 was not loaded here; the cache answers with a blank glyph instead of failing.
    EXPECT_FALSE(cache.Get(fonts, GlyphKey{FontId{99}, 5, 24, false}).HasInk());
    // Blank results take no atlas space, so the first page appears with the first inked glyph.
    EXPECT_EQ(cache.Atlas().PageCount(), 0);
    cache.Get(fonts, GlyphKey{font, GlyphOf(U'x'), 24, false});
    EXPECT_EQ(cache.Atlas().PageCount(), 1);
    // Entries hold slots in the pages, so both have to go together.
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(cache.Atlas().PageCount(), 0);
}

}  // namespace
}  // namespace Engine::Text
