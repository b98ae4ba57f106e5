#pragma once
// Turns styled text into shaped runs: paragraphs split at line breaks, bidirectional levels,
// runs of one direction, script, face and style, each shaped with its neighbours as context.
// Positions are in em units, so one shaping serves every pixel size.
#include "engine/text/FontLibrary.h"
#include "engine/text/RichText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Text {

enum class TextDirection { Auto, LeftToRight, RightToLeft };

struct ShapeOptions {
    TextDirection direction = TextDirection::Auto;  // Auto: each paragraph from its first strong letter
    std::string language;                           // BCP 47 ("ar", "tr", "zh"); empty: none
    bool bold = false;                              // bold for all text, on top of <b>
};

struct ShapedGlyph {
    uint32_t glyph = 0;  // 0: the face has no glyph for this character
    int cluster = 0;     // index in the text of the first character this glyph draws
    float advance = 0;   // em
    float offsetX = 0;   // em, right
    float offsetY = 0;   // em, up
};

struct ShapedRun {
    int begin = 0, end = 0;  // character range in the text, logical order
    FontChoice font;
    uint32_t script = 0;  // ISO 15924 tag as HarfBuzz packs it
    int level = 0;        // bidi embedding level; odd runs go right to left
    bool bold = false;
    float size = 0;                   // <size> of the run in pixels; 0: the base size
    std::vector<ShapedGlyph> glyphs;  // visual order, left to right
    bool RightToLeft() const { return (level & 1) != 0; }
    std::string ScriptCode() const;  // "Latn", "Arab", ...
};

struct ShapedParagraph {
    int begin = 0, end = 0;  // character range in the text, without the line break that ends it
    bool rightToLeft = false;
    std::vector<ShapedRun> runs;  // logical order, covering [begin, end)
};

struct ShapedText {
    std::vector<ShapedParagraph> paragraphs;
    int missingGlyphs = 0;  // glyphs 0 produced because no face in the chain covers a character
};

ShapedText Shape(const FontLibrary& fonts, const StyledText& text, const ShapeOptions& options = {});

/// True for characters that end a paragraph: LF, CR, U+2028, U+2029 (CR LF counts once).
bool IsLineBreak(char32_t c);

}  // namespace Engine::Text
