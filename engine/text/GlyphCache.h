#pragma once
// Rasterises each (face, glyph, pixel size, emboldening) once into the atlas and remembers where.
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"

#include <cstdint>
#include <unordered_map>

namespace Engine::Text {

struct GlyphKey {
    FontId font;
    uint32_t glyph = 0;
    int pixelSize = 0;
    bool syntheticBold = false;
    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

/// A rasterised glyph: its bitmap in the atlas and where the bitmap sits relative to the pen.
struct CachedGlyph {
    AtlasSlot slot;  // page -1 for glyphs without ink (spaces)
    int left = 0;    // bitmap's left edge right of the pen
    int top = 0;     // bitmap's top edge above the baseline
    bool HasInk() const { return slot.page >= 0; }
};

class GlyphCache {
public:
    explicit GlyphCache(int pageSize = 1024, int padding = 1) : _atlas(pageSize, padding) {}

    /// The glyph, rasterised on first use. A glyph that cannot be loaded comes back without ink.
    CachedGlyph Get(const FontLibrary& fonts, const GlyphKey& key);

    const GlyphAtlas& Atlas() const { return _atlas; }
    GlyphAtlas& Atlas() { return _atlas; }
    size_t Size() const { return _glyphs.size(); }
    /// Forgets every glyph and empties the atlas.
    void Clear();

private:
    struct KeyHash {
        size_t operator()(const GlyphKey& k) const;
    };
    GlyphAtlas _atlas;
    std::unordered_map<GlyphKey, CachedGlyph, KeyHash> _glyphs;
};

}  // namespace Engine::Text
