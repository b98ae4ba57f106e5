/*
 * Decides where lines may wrap by looking at each pair of neighbouring characters, plus the one
 * before a hyphen. The rules run in order and the first that matches wins: spaces, then forbidden
 * punctuation, then CJK, then hyphens. Everything else stays unbroken.
 */
#include "engine/text/LineBreaking.h"

namespace Engine::Text {
namespace {

constexpr std::u32string_view kNoBreakBefore =
    U",.;:!?)]}%\u00BB\u2019\u201D\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF01\uFF1F\uFF09\uFF3D\uFF5D"
    U"\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301B\u30FC\u3005\u303B"
    U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E"
    U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u2026";
constexpr std::u32string_view kNoBreakAfter =
    U"([{\u00AB\u2018\u201C\uFF08\uFF3B\uFF5B\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A";

// Latin, Greek and Cyrillic letters and ASCII digits; the multiplication and division signs sit
// inside the Latin range and are left out.
bool IsLetterOrDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F);
}

}  // namespace

bool IsCollapsibleSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x200B;
}

// Hangul syllables are in none of these ranges, so Korean words wrap at their spaces and not
// between syllables.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF) ||  // radicals, ideographic description
           (c >= 0x3000 && c <= 0x30FF) ||  // CJK punctuation, kana
           (c >= 0x3100 && c <= 0x312F) ||  // bopomofo
           (c >= 0x3190 && c <= 0x31FF) ||  // kanbun, CJK strokes, katakana extension
           (c >= 0x3400 && c <= 0x4DBF) ||  // extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFF60) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

std::vector<uint8_t> BreakOpportunities(std::u32string_view text) {
    std::vector<uint8_t> result(text.size(), 0);
    for (size_t i = 1; i < text.size(); ++i) {
        const char32_t before = text[i - 1];
        const char32_t here = text[i];
        if (IsCollapsibleSpace(here)) continue;  // breaks come after a run of spaces, never inside it
        // Checked before the punctuation lists, so a space allows a break even ahead of a closing
        // mark: "a )" gives 0, 0, 1.
        if (IsCollapsibleSpace(before)) {
            result[i] = 1;
            continue;
        }
        if (kNoBreakBefore.find(here) != std::u32string_view::npos) continue;
        if (kNoBreakAfter.find(before) != std::u32string_view::npos) continue;
        if (IsCjk(before) || IsCjk(here)) {
            result[i] = 1;
            continue;
        }
        // Asking for a letter or digit before the hyphen keeps a minus sign with its number:
        // "well-known" may break before the k, "a -5" only before the hyphen.
        if (before == U'-' && i >= 2 && IsLetterOrDigit(text[i - 2]) && IsLetterOrDigit(here)) result[i] = 1;
    }
    return result;
}

}  // namespace Engine::Text
