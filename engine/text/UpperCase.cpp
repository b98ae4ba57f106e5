/*
 * Upper-cases text one code point at a time from a compact table of ranges, without consulting any
 * locale. The single-character overload does the lookup, and the two string overloads apply it to
 * each character in turn. One code point always gives exactly one, so a letter whose capital form
 * needs two, such as U+00DF, is not in the table and passes through unchanged.
 */
#include "engine/text/UpperCase.h"

#include "engine/text/Utf8.h"

#include <algorithm>
#include <array>

namespace Engine::Text {
namespace {

// The parity rules let one entry cover a long stretch where capitals and small letters alternate;
// the capitals inside it come back unchanged. An Offset entry shifts every code point it covers,
// so it must hold nothing but letters that need the same shift.
enum class Rule : unsigned char {
    Offset,     // upper = c + delta
    OddToEven,  // pairs (upper even, lower odd): odd code points step down by one
    EvenToOdd,  // pairs (upper odd, lower even): even code points step down by one
};

// Both ends are inclusive. delta is read only for Offset and may be positive, as some capitals lie
// higher: 0x00FF goes to 0x0178, which is +121.
struct Range {
    char32_t first, last;
    Rule rule;
    int delta;
};

// Sorted, non-overlapping; singles are ranges of one.
constexpr std::array kRanges = {
    Range{0x0061, 0x007A, Rule::Offset, -32},
    Range{0x00B5, 0x00B5, Rule::Offset, 0x039C - 0x00B5},
    Range{0x00E0, 0x00F6, Rule::Offset, -32},
    Range{0x00F8, 0x00FE, Rule::Offset, -32},
    Range{0x00FF, 0x00FF, Rule::Offset, 0x0178 - 0x00FF},
    Range{0x0100, 0x012F, Rule::OddToEven, 0},
    Range{0x0131, 0x0131, Rule::Offset, 0x0049 - 0x0131},
    Range{0x0132, 0x0137, Rule::OddToEven, 0},
    Range{0x0139, 0x0148, Rule::EvenToOdd, 0},
    Range{0x014A, 0x0177, Rule::OddToEven, 0},
    Range{0x0179, 0x017E, Rule::EvenToOdd, 0},
    Range{0x017F, 0x017F, Rule::Offset, 0x0053 - 0x017F},
    Range{0x0180, 0x0180, Rule::Offset, 0x0243 - 0x0180},
    Range{0x0182, 0x0185, Rule::OddToEven, 0},
    Range{0x0188, 0x0188, Rule::Offset, -1},
    Range{0x018C, 0x018C, Rule::Offset, -1},
    Range{0x0192, 0x0192, Rule::Offset, -1},
    Range{0x0195, 0x0195, Rule::Offset, 0x01F6 - 0x0195},
    Range{0x0199, 0x0199, Rule::Offset, -1},
    Range{0x019A, 0x019A, Rule::Offset, 0x023D - 0x019A},
    Range{0x019E, 0x019E, Rule::Offset, 0x0220 - 0x019E},
    Range{0x01A0, 0x01A5, Rule::OddToEven, 0},
    Range{0x01A8, 0x01A8, Rule::Offset, -1},
    Range{0x01AD, 0x01AD, Rule::Offset, -1},
    Range{0x01B0, 0x01B0, Rule::Offset, -1},
    Range{0x01B3, 0x01B6, Rule::EvenToOdd, 0},
    Range{0x01B9, 0x01B9, Rule::Offset, -1},
    Range{0x01BD, 0x01BD, Rule::Offset, -1},
    Range{0x01BF, 0x01BF, Rule::Offset, 0x01F7 - 0x01BF},
    Range{0x01C5, 0x01C5, Rule::Offset, -1},
    Range{0x01C6, 0x01C6, Rule::Offset, -2},
    Range{0x01C8, 0x01C8, Rule::Offset, -1},
    Range{0x01C9, 0x01C9, Rule::Offset, -2},
    Range{0x01CB, 0x01CB, Rule::Offset, -1},
    Range{0x01CC, 0x01CC, Rule::Offset, -2},
    Range{0x01CD, 0x01DC, Rule::EvenToOdd, 0},
    Range{0x01DD, 0x01DD, Rule::Offset, 0x018E - 0x01DD},
    Range{0x01DE, 0x01EF, Rule::OddToEven, 0},
    Range{0x01F2, 0x01F2, Rule::Offset, -1},
    Range{0x01F3, 0x01F3, Rule::Offset, -2},
    Range{0x01F4, 0x01F5, Rule::OddToEven, 0},
    Range{0x01F8, 0x021F, Rule::OddToEven, 0},
    Range{0x0222, 0x0233, Rule::OddToEven, 0},
    Range{0x023C, 0x023C, Rule::Offset, -1},
    Range{0x0242, 0x0242, Rule::Offset, -1},
    Range{0x0246, 0x024F, Rule::OddToEven, 0},
    Range{0x0253, 0x0253, Rule::Offset, 0x0181 - 0x0253},
    Range{0x0254, 0x0254, Rule::Offset, 0x0186 - 0x0254},
    Range{0x0256, 0x0257, Rule::Offset, 0x0189 - 0x0256},
    Range{0x0259, 0x0259, Rule::Offset, 0x018F - 0x0259},
    Range{0x025B, 0x025B, Rule::Offset, 0x0190 - 0x025B},
    Range{0x0260, 0x0260, Rule::Offset, 0x0193 - 0x0260},
    Range{0x0263, 0x0263, Rule::Offset, 0x0194 - 0x0263},
    Range{0x0268, 0x0268, Rule::Offset, 0x0197 - 0x0268},
    Range{0x0269, 0x0269, Rule::Offset, 0x0196 - 0x0269},
    Range{0x026F, 0x026F, Rule::Offset, 0x019C - 0x026F},
    Range{0x0272, 0x0272, Rule::Offset, 0x019D - 0x0272},
    Range{0x0275, 0x0275, Rule::Offset, 0x019F - 0x0275},
    Range{0x0280, 0x0280, Rule::Offset, 0x01A6 - 0x0280},
    Range{0x0283, 0x0283, Rule::Offset, 0x01A9 - 0x0283},
    Range{0x0288, 0x0288, Rule::Offset, 0x01AE - 0x0288},
    Range{0x0289, 0x0289, Rule::Offset, 0x0244 - 0x0289},
    Range{0x028A, 0x028B, Rule::Offset, 0x01B1 - 0x028A},
    Range{0x028C, 0x028C, Rule::Offset, 0x0245 - 0x028C},
    Range{0x0292, 0x0292, Rule::Offset, 0x01B7 - 0x0292},
    // Greek
    Range{0x0371, 0x0373, Rule::OddToEven, 0},
    Range{0x0377, 0x0377, Rule::Offset, -1},
    Range{0x037B, 0x037D, Rule::Offset, 0x03FD - 0x037B},
    Range{0x03AC, 0x03AC, Rule::Offset, 0x0386 - 0x03AC},
    Range{0x03AD, 0x03AF, Rule::Offset, 0x0388 - 0x03AD},
    Range{0x03B1, 0x03C1, Rule::Offset, -32},
    Range{0x03C2, 0x03C2, Rule::Offset, 0x03A3 - 0x03C2},
    Range{0x03C3, 0x03CB, Rule::Offset, -32},
    Range{0x03CC, 0x03CC, Rule::Offset, 0x038C - 0x03CC},
    Range{0x03CD, 0x03CE, Rule::Offset, 0x038E - 0x03CD},
    Range{0x03D0, 0x03D0, Rule::Offset, 0x0392 - 0x03D0},
    Range{0x03D1, 0x03D1, Rule::Offset, 0x0398 - 0x03D1},
    Range{0x03D5, 0x03D5, Rule::Offset, 0x03A6 - 0x03D5},
    Range{0x03D6, 0x03D6, Rule::Offset, 0x03A0 - 0x03D6},
    Range{0x03D7, 0x03D7, Rule::Offset, 0x03CF - 0x03D7},
    Range{0x03D8, 0x03EF, Rule::OddToEven, 0},
    Range{0x03F0, 0x03F0, Rule::Offset, 0x039A - 0x03F0},
    Range{0x03F1, 0x03F1, Rule::Offset, 0x03A1 - 0x03F1},
    Range{0x03F2, 0x03F2, Rule::Offset, 0x03F9 - 0x03F2},
    Range{0x03F3, 0x03F3, Rule::Offset, 0x037F - 0x03F3},
    Range{0x03F5, 0x03F5, Rule::Offset, 0x0395 - 0x03F5},
    Range{0x03F8, 0x03F8, Rule::Offset, -1},
    Range{0x03FB, 0x03FB, Rule::Offset, -1},
    // Cyrillic
    Range{0x0430, 0x044F, Rule::Offset, -32},
    Range{0x0450, 0x045F, Rule::Offset, -80},
    Range{0x0460, 0x0481, Rule::OddToEven, 0},
    Range{0x048A, 0x04BF, Rule::OddToEven, 0},
    Range{0x04C1, 0x04CE, Rule::EvenToOdd, 0},
    Range{0x04CF, 0x04CF, Rule::Offset, 0x04C0 - 0x04CF},
    Range{0x04D0, 0x052F, Rule::OddToEven, 0},
    // Armenian
    Range{0x0561, 0x0586, Rule::Offset, -48},
    // Latin extended additional (Vietnamese and others)
    Range{0x1E00, 0x1E95, Rule::OddToEven, 0},
    Range{0x1E9B, 0x1E9B, Rule::Offset, 0x1E60 - 0x1E9B},
    Range{0x1EA0, 0x1EFF, Rule::OddToEven, 0},
    // Roman numerals, circled letters, full-width Latin
    Range{0x2170, 0x217F, Rule::Offset, -16},
    Range{0x24D0, 0x24E9, Rule::Offset, -26},
    Range{0xFF41, 0xFF5A, Rule::Offset, -32},
};

}  // namespace

// Finds the first range that starts after c; the one before it is then the only range that can
// hold c. This depends on the table staying sorted and free of overlaps, so a new entry has to go
// in at its place. For 0x00E9 the search stops at 0x00F8, steps back to 0x00E0..0x00F6 and returns
// 0x00C9.
char32_t ToUpperInvariant(char32_t c) {
    const auto it = std::upper_bound(kRanges.begin(), kRanges.end(), c,
                                     [](char32_t value, const Range& r) { return value < r.first; });
    // True for everything below 0x0061, such as digits and ASCII capitals. It also keeps the step
    // back below from leaving the array.
    if (it == kRanges.begin()) return c;
    const Range& r = *(it - 1);
    // Catches the gaps between ranges: 0x00F7, the division sign, lands on 0x00E0..0x00F6 but lies
    // past its end.
    if (c > r.last) return c;
    switch (r.rule) {
        case Rule::Offset:
            // Computed as int because delta carries a sign; the table ends at 0xFF5A, so the value
            // fits easily.
            return static_cast<char32_t>(static_cast<int>(c) + r.delta);
        case Rule::OddToEven:
            // 0x0101 becomes 0x0100, while 0x0100 is already the capital and stays.
            return (c & 1) ? c - 1 : c;
        case Rule::EvenToOdd:
            // The mirror case: 0x013A becomes 0x0139, and 0x0139 stays.
            return (c & 1) ? c : c - 1;
    }
    return c;
}

// The length never changes, so an index into the input names the same character in the result.
std::u32string ToUpperInvariant(std::u32string_view text) {
    std::u32string out(text);
    for (char32_t& c : out)
        c = ToUpperInvariant(c);
    return out;
}

std::string ToUpperInvariant(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char32_t c : DecodeUtf8(utf8))
        AppendUtf8(out, ToUpperInvariant(c));
    return out;
}

}  // namespace Engine::Text
