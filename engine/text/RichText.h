#pragma once
// Inline style tags in UI strings: <b>..</b>, <color=#RRGGBB> or <color=#RRGGBBAA>..</color>,
// <size=N>..</size> (N in pixels). Anything that is not one of these, complete and well formed, stays
// in the text literally; so does a closing tag with nothing open. Tags left open run to the end.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Text {

struct TextStyle {
    bool bold = false;
    bool hasColor = false;
    Color color;     // meaningful when hasColor
    float size = 0;  // pixels; 0 means the layout's base size
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct StyledText {
    std::u32string text;            // visible characters, tags removed
    std::vector<uint16_t> styleOf;  // one entry per character of `text`, index into `styles`
    std::vector<TextStyle> styles;  // styles[0] is the plain style

    const TextStyle& StyleAt(size_t index) const { return styles[styleOf[index]]; }
};

/// The most characters (tags included) one text takes; the rest is dropped with a warning. Interface text
/// is a few lines; this bounds the work and memory a runaway string can cost.
inline constexpr size_t kMaxTextCharacters = 65536;

/// Splits tags from text. With `parseTags` false every character is kept as it is.
StyledText ParseRichText(std::string_view utf8, bool parseTags = true);
StyledText ParseRichText(std::u32string_view text, bool parseTags = true);

}  // namespace Engine::Text
