#pragma once
// Lays shaped text out in a rectangle: wrapping, line breaks, alignment, shrink-to-fit, and the
// glyph quads the renderer draws from the atlas.
//
// Coordinates are pixels with the origin at the rectangle's top-left corner, +x right, +y down.
#include "engine/core/Math.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/RichText.h"
#include "engine/text/Shaper.h"

#include <string>
#include <vector>

namespace Engine::Text {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
enum class Overflow {
    Overflow,  // keep the size; text may run past the rectangle
    Shrink,    // the largest size between minSize and maxSize that fits (minSize if none does)
};

/// Sizes outside 1..kMaxFontSize pixels (NaN included) are laid out at the nearest end of that range.
inline constexpr float kMaxFontSize = 1024;

struct LayoutSettings {
    float fontSize = 16;    // pixels [Limit: 1..kMaxFontSize]
    float lineSpacing = 1;  // multiple of the face's natural line height
    Vector2 box{0, 0};      // rectangle size; a width of 0 never wraps, a height of 0 never limits
    bool wrap = true;
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    Overflow overflow = Overflow::Overflow;
    float minSize = 8;
    float maxSize = 72;
    TextDirection direction = TextDirection::Auto;
    bool richText = true;
    bool bold = false;
    Color color;           // for text outside <color> tags
    std::string language;  // BCP 47, passed to the shaper
};

struct QuadRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
};

struct GlyphQuad {
    QuadRect rect;  // pixels, whole numbers, the bitmap drawn 1:1
    QuadRect uv;    // 0..1 on the page; v = 0 is the page's first row
    int page = 0;
    Color color;
    FontId font;
    uint32_t glyph = 0;
    bool syntheticBold = false;
    int textIndex = 0;  // index in TextLayout::text of the first character this glyph draws
};

struct LineMetrics {
    int begin = 0, end = 0;  // character range in TextLayout::text (trailing spaces included)
    float x = 0;             // left edge of the line's advance box after alignment
    float top = 0;
    float baseline = 0;
    float height = 0;
    float width = 0;  // advance width without trailing spaces
    bool rightToLeft = false;
};

struct TextLayout {
    std::u32string text;  // the visible characters (tags removed)
    std::vector<GlyphQuad> quads;
    std::vector<LineMetrics> lines;
    Vector2 size{0, 0};  // widest line and total height
    float fontSize = 0;  // the size used (after shrinking)
    bool fits = true;    // the text lies inside the rectangle
    int missingGlyphs = 0;
    size_t workSteps = 0;  // runs and glyphs looked at while placing the quads: layout cost, for tests
};

/// Lays out `text`. With a glyph cache the quads are built (rasterising new glyphs); without one
/// only the lines and size are measured.
TextLayout LayoutText(const FontLibrary& fonts, GlyphCache* cache, const StyledText& text,
                      const LayoutSettings& settings);

}  // namespace Engine::Text
