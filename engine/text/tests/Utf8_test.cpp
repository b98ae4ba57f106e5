/*
 * Checks UTF-8 encoding and decoding together with invariant upper-casing, against expected text
 * written out by hand. The broken-input cases fix how many replacement characters a malformed run
 * yields, and how valid bytes around it survive. The upper-casing tests run sample words through
 * the string overload, then use the single-character overload to sweep code points and check
 * characters that must stay as they are.
 */
#include "engine/text/Utf8.h"
#include "engine/text/UpperCase.h"

#include <gtest/gtest.h>

namespace Engine::Text {
namespace {

TEST(Utf8, RoundTripsEveryLength) {
    // Covers each encoded length: 1 byte for 'a', 2 each for U+00E9 and U+0416, 3 for U+5173 and 4
    // for U+1F600, 12 bytes in all.
    const std::u32string text = U"a\u00E9\u0416\u5173\U0001F600";
    const std::string utf8 = EncodeUtf8(text);
    EXPECT_EQ(utf8, "a\xC3\xA9\xD0\x96\xE5\x85\xB3\xF0\x9F\x98\x80");
    EXPECT_EQ(DecodeUtf8(utf8), text);
}

struct BrokenCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

TEST(Utf8, BrokenBytesBecomeReplacementCharacters) {
    // The first literal is split because a hex escape swallows every hex digit after it, so an
    // unsplit 'b' would join \x80. A malformed run counts once: the four bytes F4 90 80 80 give a
    // single U+FFFD.
    const BrokenCase cases[] = {
        {"stray continuation",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80x", U"\uFFFDx"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"truncated at end", "ok\xE4\xB8", U"ok\uFFFD"},
        {"truncated before ASCII", "\xE4\xB8z", U"\uFFFDz"},
        {"invalid lead", "\xFF!", U"\uFFFD!"},
    };
    for (const BrokenCase& c : cases)
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

TEST(Utf8, EncodingNonScalarValuesGivesReplacement) {
    // EF BF BD is U+FFFD in UTF-8. 0xD800 is the first surrogate and 0x110000 is one past the last
    // code point.
    EXPECT_EQ(EncodeUtf8(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(std::u32string(1, char32_t{0x110000})), "\xEF\xBF\xBD");
}

struct UpperCase {
    const char* input;
    const char* expected;
};

TEST(UpperCaseInvariant, MapsLabelsInEveryTableLanguage) {
    const UpperCase cases[] = {
        {"level complete", "LEVEL COMPLETE"},
        {"straße", "STRAßE"},                      // no single upper-case letter: unchanged
        {"istanbul ılık İi", "ISTANBUL ILIK İI"},  // invariant, not Turkish rules
        {"şoför güvendi çabucak", "ŞOFÖR GÜVENDI ÇABUCAK"},
        {"привет, ёжик! ђ", "ПРИВЕТ, ЁЖИК! Ђ"},
        {"αβγ ωμέγα ς ά ώ", "ΑΒΓ ΩΜΈΓΑ Σ Ά Ώ"},
        {"àéîõü ÿ ñ ç œ æ ø", "ÀÉÎÕÜ Ÿ Ñ Ç Œ Æ Ø"},
        {"ąčęėįšųūž łńź ő", "ĄČĘĖĮŠŲŪŽ ŁŃŹ Ő"},
        {"ăâđêôơư ạ ỹ", "ĂÂĐÊÔƠƯ Ạ Ỹ"},
        {"关卡3 مرحبا 123 !?", "关卡3 مرحبا 123 !?"},
        {"ｍｉｘ µ", "ＭＩＸ Μ"},
    };
    for (const UpperCase& c : cases)
        EXPECT_EQ(ToUpperInvariant(std::string_view(c.input)), c.expected) << c.input;
}

TEST(UpperCaseInvariant, UpperCaseIsAFixedPoint) {
    // A mapping that lands on a lower-case letter would change again: the table would be wrong.
    for (char32_t c = 0; c < 0x20000; ++c) {
        const char32_t upper = ToUpperInvariant(c);
        // ASSERT ends the sweep at the first bad code point, so a broken table gives one message
        // instead of thousands.
        ASSERT_EQ(ToUpperInvariant(upper), upper) << std::hex << static_cast<uint32_t>(c);
    }
}

TEST(UpperCaseInvariant, UpperAndNonLettersAreUnchanged) {
    for (char32_t c : std::u32string_view(U"ABCZ ÀÖØÞ ĀĲŁŊŽ ΑΩΆΏ АЯЀЏ Ѡ Ӂ ԱՖ 09@[`{ ×÷ ı")) {
        // Dotless i is the one listed character that does change, so it is skipped here and
        // checked on its own below.
        if (c == U'ı') continue;
        EXPECT_EQ(ToUpperInvariant(c), c) << std::hex << static_cast<uint32_t>(c);
    }
    EXPECT_EQ(ToUpperInvariant(U'ı'), U'I');
    EXPECT_EQ(ToUpperInvariant(U'÷'), U'÷');  // sits inside the Latin-1 letter block
}

}  // namespace
}  // namespace Engine::Text
