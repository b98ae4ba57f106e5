/*
 * Turns a glyph key into a bitmap in the atlas through FreeType and keeps the result, so repeat
 * requests are a map lookup. A miss sizes the face, loads the glyph, thickens its outline when
 * asked, renders it and copies the pixels into a slot. Glyphs that fail once their face is found
 * are stored without ink too, so the error is not logged again on every request. The map and the
 * atlas must be emptied together, since cached slots point into the pages.
 */
#include "engine/text/GlyphCache.h"

#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine::Text {

// Folds the fields in one after another by multiply and add, so their order matters; the final
// shift and xor brings high bits down into the low ones.
size_t GlyphCache::KeyHash::operator()(const GlyphKey& k) const {
    uint64_t h = k.font.value;
    h = h * 0x9E3779B97F4A7C15ull + k.glyph;
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(k.pixelSize);
    h = h * 0x9E3779B97F4A7C15ull + (k.syntheticBold ? 1u : 0u);
    return static_cast<size_t>(h ^ (h >> 29));
}

CachedGlyph GlyphCache::Get(const FontLibrary& fonts, const GlyphKey& key) {
    if (const auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
    CachedGlyph result;
    FT_Face face = fonts.FreeTypeFace(key.font);
    const int pixelSize = std::clamp(key.pixelSize, 1, 2048);
    // An unknown font is not cached, unlike the failures below.
    if (!face) return result;
    if (const FT_Error error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize))) {
        Log::Error("Text: font '{}' cannot be sized to {} px (FreeType error {})", fonts.FamilyName(key.font),
                   pixelSize, error);
        _glyphs.emplace(key, result);
        return result;
    }
    // Light hinting snaps heights only, so the bitmaps keep the advances the shaper used.
    if (const FT_Error error = FT_Load_Glyph(face, key.glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP)) {
        Log::Error("Text: glyph {} of font '{}' cannot be loaded (FreeType error {})", key.glyph,
                   fonts.FamilyName(key.font), error);
        _glyphs.emplace(key, result);
        return result;
    }
    FT_GlyphSlot slot = face->glyph;
    if (key.syntheticBold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Outline units are 1/64 pixel: at 18 px, 18 * 64 / 18 = 64, one pixel wider, which
        // matches the 1/18 em the shaper adds to the advance. Vertical growth is half that.
        const auto strength =
            static_cast<FT_Pos>(std::lround(static_cast<float>(pixelSize) * 64.0f * kSyntheticBoldWidening));
        FT_Outline_EmboldenXY(&slot->outline, strength, strength / 2);
    }
    if (const FT_Error error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) {
        Log::Error("Text: glyph {} of font '{}' cannot be rendered (FreeType error {})", key.glyph,
                   fonts.FamilyName(key.font), error);
        _glyphs.emplace(key, result);
        return result;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    result.left = slot->bitmap_left;
    result.top = slot->bitmap_top;
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    // Left and top are already set here; spaces and glyphs the atlas refuses are cached with page
    // -1.
    if (width > 0 && height > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        if (auto where = _atlas.Allocate(width, height)) {
            // Bitmaps may be stored bottom-up (negative pitch); copy rows top first.
            std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height));
            for (int row = 0; row < height; ++row) {
                const uint8_t* from =
                    bitmap.pitch >= 0
                        ? bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch
                        : bitmap.buffer + static_cast<ptrdiff_t>(height - 1 - row) * -bitmap.pitch;
                std::copy(from, from + width, rows.begin() + static_cast<ptrdiff_t>(row) * width);
            }
            _atlas.Write(*where, rows.data(), width);
            result.slot = *where;
        }
    }
    _glyphs.emplace(key, result);
    return result;
}

void GlyphCache::Clear() {
    _glyphs.clear();
    _atlas.Clear();
}

}  // namespace Engine::Text
