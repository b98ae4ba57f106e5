/*
 * Checks how GlyphAtlas packs rectangles into fixed-size pages and tracks what has changed in
 * them. Allocate hands out a slot, a page index plus a rectangle, and opens another page when the
 * area does not fit. Write then copies pixels into that slot, raises the page's version and widens
 * its dirty rectangle until ClearDirty resets it.
 */
#include "engine/text/GlyphAtlas.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <random>

namespace Engine::Text {
namespace {

// True when the rectangles are less than gap pixels apart on both axes. With gap 2, a 10-wide
// rectangle at x = 0 conflicts with one at x = 11 but not at x = 12, if their rows meet.
bool Overlap(const PixelRect& a, const PixelRect& b, int gap) {
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

TEST(GlyphAtlas, AreasNeverOverlapAndKeepTheirPadding) {
    constexpr int kPage = 256;
    constexpr int kPadding = 2;
    GlyphAtlas atlas(kPage, kPadding);
    // The fixed seed repeats the same sizes on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> size(3, 48);
    std::vector<AtlasSlot> slots;
    for (int i = 0; i < 400; ++i) {
        const auto slot = atlas.Allocate(size(random), size(random));
        ASSERT_TRUE(slot.has_value());
        slots.push_back(*slot);
    }
    // The areas average about 25 by 25 pixels, so 400 of them need some 260000 pixels against
    // 65536 on a page.
    EXPECT_GT(atlas.PageCount(), 1);
    for (size_t i = 0; i < slots.size(); ++i) {
        const PixelRect& r = slots[i].rect;
        // Padding is required before an area, on its left and top; the far sides may touch the
        // page edge.
        EXPECT_GE(r.x, kPadding);
        EXPECT_GE(r.y, kPadding);
        EXPECT_LE(r.x + r.width, kPage);
        EXPECT_LE(r.y + r.height, kPage);
        for (size_t j = i + 1; j < slots.size(); ++j) {
            // Coordinates compare only within one page.
            if (slots[i].page != slots[j].page) continue;
            ASSERT_FALSE(Overlap(r, slots[j].rect, kPadding)) << i << " and " << j;
        }
    }
}

TEST(GlyphAtlas, FullPageOpensANewOne) {
    // Four 32-pixel squares fill a 64-pixel page exactly when there is no padding.
    GlyphAtlas atlas(64, 0);
    for (int i = 0; i < 4; ++i) {
        const auto slot = atlas.Allocate(32, 32);
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->page, 0);
    }
    const auto next = atlas.Allocate(32, 32);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->page, 1);
    EXPECT_EQ(atlas.PageCount(), 2);
    // The first page is covered to the last pixel, so even a small area goes to the second.
    const auto small = atlas.Allocate(8, 8);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->page, 1);
}

TEST(GlyphAtlas, WritesBumpTheVersionAndGrowTheDirtyRectangle) {
    GlyphAtlas atlas(128, 1);
    const auto a = atlas.Allocate(10, 6);
    const auto b = atlas.Allocate(20, 12);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->page, b->page);
    const AtlasPage& page = atlas.Page(a->page);
    EXPECT_EQ(page.version, 0u);
    EXPECT_TRUE(page.dirty.Empty());

    // The buffer is sized for the larger slot and uniform, so it can serve both writes.
    std::vector<uint8_t> ink(20 * 12, 200);
    atlas.Write(*a, ink.data(), 10);
    EXPECT_EQ(page.version, 1u);
    EXPECT_EQ(page.dirty, a->rect);
    EXPECT_EQ(page.pixels[static_cast<size_t>(a->rect.y * 128 + a->rect.x)], 200);
    // Row 5, column 9 is the last pixel of the 10x6 area.
    EXPECT_EQ(page.pixels[static_cast<size_t>((a->rect.y + 5) * 128 + a->rect.x + 9)], 200);

    atlas.Write(*b, ink.data(), 20);
    EXPECT_EQ(page.version, 2u);
    // The dirty rectangle must span both writes, not just the latest.
    const int x0 = std::min(a->rect.x, b->rect.x);
    const int x1 = std::max(a->rect.x + a->rect.width, b->rect.x + b->rect.width);
    EXPECT_EQ(page.dirty.x, x0);
    EXPECT_EQ(page.dirty.width, x1 - x0);

    atlas.ClearDirty(a->page);
    EXPECT_TRUE(atlas.Page(a->page).dirty.Empty());
    // Clearing the dirty area does not turn the version back.
    EXPECT_EQ(atlas.Page(a->page).version, 2u);
}

TEST(GlyphAtlas, TooLargeOrEmptyAreasAreRefused) {
    GlyphAtlas atlas(64, 1);
    Log::Capture capture;
    EXPECT_FALSE(atlas.Allocate(64, 10));  // no room for the padding
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "64x10"));
    EXPECT_FALSE(atlas.Allocate(0, 5));
    // Refused requests must not open a page.
    EXPECT_EQ(atlas.PageCount(), 0);
    // 63 pixels plus 1 of padding is the largest square this page takes.
    EXPECT_TRUE(atlas.Allocate(63, 63));
}

}  // namespace
}  // namespace Engine::Text
