/*
 * Checks how ParseRichText turns tagged text into visible characters with a style for each. Tags
 * that parse are removed and change the style of what follows until they are closed; anything else
 * stays in the text as typed. The tests compare the visible text first, because the indices passed
 * to StyleAt count visible characters and not positions in the input. The last test covers the
 * length cap and its warning.
 */
#include "engine/text/RichText.h"
#include "engine/core/Log.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

namespace Engine::Text {
namespace {

std::string Visible(const StyledText& t) {
    return EncodeUtf8(t.text);
}

TEST(RichText, TagsStyleTheCharactersBetweenThem) {
    const StyledText t = ParseRichText("a<b>b<color=#FF000080>c</color></b><size=30>d</size>e");
    ASSERT_EQ(Visible(t), "abcde");
    EXPECT_FALSE(t.StyleAt(0).bold);
    EXPECT_TRUE(t.StyleAt(1).bold);
    EXPECT_FALSE(t.StyleAt(1).hasColor);
    EXPECT_TRUE(t.StyleAt(2).bold);
    ASSERT_TRUE(t.StyleAt(2).hasColor);
    // The fourth hex pair is alpha: 0x80 is 128 of 255.
    EXPECT_EQ(t.StyleAt(2).color, (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_FALSE(t.StyleAt(3).bold);
    EXPECT_EQ(t.StyleAt(3).size, 30);
    // With every tag closed, the style must equal the default in all fields.
    EXPECT_EQ(t.StyleAt(4), TextStyle{});
}

TEST(RichText, ColorsNestAndRestore) {
    const StyledText t = ParseRichText("<color=#00FF00>a<color=#0000ff>b</color>c</color>d");
    ASSERT_EQ(Visible(t), "abcd");
    EXPECT_EQ(t.StyleAt(0).color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(t.StyleAt(1).color, (Color{0, 0, 1, 1}));
    // Closing the inner tag returns to the enclosing colour, not to no colour.
    EXPECT_EQ(t.StyleAt(2).color, (Color{0, 1, 0, 1}));
    EXPECT_FALSE(t.StyleAt(3).hasColor);
}

// An input and the text that should remain visible after parsing.
struct LiteralCase {
    const char* input;
    const char* visible;
};

TEST(RichText, BrokenOrUnknownTagsStayLiteral) {
    const LiteralCase cases[] = {
        {"<color=#12>x", "<color=#12>x"},
        {"<color=#GG0000>x", "<color=#GG0000>x"},
        {"<color=red>x", "<color=red>x"},
        {"<size=abc>x", "<size=abc>x"},
        {"<size=-4>x", "<size=-4>x"},
        {"<i>x</i>", "<i>x</i>"},
        {"</b>x", "</b>x"},
        {"a < b > c", "a < b > c"},
        {"<b", "<b"},
        {"1 <<b>2", "1 <2"},
        {"<>", "<>"},
    };
    for (const LiteralCase& c : cases) {
        const StyledText t = ParseRichText(std::string_view(c.input));
        EXPECT_EQ(Visible(t), c.visible) << c.input;
        // The style array must stay parallel to the text, also when a tag is rejected.
        EXPECT_EQ(t.styleOf.size(), t.text.size());
    }
    // The well-formed tag after a stray '<' still applies.
    const StyledText t = ParseRichText("1 <<b>2");
    // The visible text is "1 <2", so index 3 is the '2' and index 2 the stray '<'.
    EXPECT_TRUE(t.StyleAt(3).bold);
    EXPECT_FALSE(t.StyleAt(2).bold);
}

TEST(RichText, UnclosedTagRunsToTheEnd) {
    const StyledText t = ParseRichText("x<b>yz");
    ASSERT_EQ(Visible(t), "xyz");
    EXPECT_FALSE(t.StyleAt(0).bold);
    EXPECT_TRUE(t.StyleAt(1).bold);
    EXPECT_TRUE(t.StyleAt(2).bold);
}

TEST(RichText, PlainModeKeepsTags) {
    // The second argument turns tag parsing off.
    const StyledText t = ParseRichText("<b>x</b>", false);
    EXPECT_EQ(Visible(t), "<b>x</b>");
    for (size_t i = 0; i < t.text.size(); ++i)
        EXPECT_FALSE(t.StyleAt(i).bold);
}

}  // namespace
TEST(RichText, TextPastTheCapIsCutWithAWarning) {
    // The expected messages below spell out 65536, so changing this constant means changing them
    // too.
    const size_t cap = kMaxTextCharacters;
    struct Case {
        const char* name;
        std::string unit;  // repeated
        size_t repeats;
        size_t visible;
        bool warned;
    };
    // The cap counts characters of the source, before tags are removed, and not bytes. "<b>x</b>"
    // is 8 characters long, so 65536 of them hold 8192 visible letters, while a two-byte letter
    // counts once.
    const Case cases[] = {
        {"exactly the cap", "a", cap, cap, false},
        {"one past the cap", "a", cap + 1, cap, true},
        {"a megabyte", "abcd", 262144, cap, true},
        {"two-byte letters", "é", cap + 10, cap, true},
        {"four-byte letters", "😀", cap * 2, cap, true},
        {"tags count toward the cap", "<b>x</b>", cap, cap / 8, true},
    };
    for (const Case& c : cases) {
        std::string text;
        text.reserve(c.unit.size() * c.repeats);
        for (size_t i = 0; i < c.repeats; ++i)
            text += c.unit;
        Log::Capture capture;
        const StyledText t = ParseRichText(text);
        EXPECT_EQ(t.text.size(), c.visible) << c.name;
        EXPECT_EQ(t.styleOf.size(), t.text.size()) << c.name;
        // Comparing with the flag also fails the test when a text of exactly the cap triggers a
        // warning.
        EXPECT_EQ(capture.Contains(Log::Level::Warning, "only the first 65536 characters"), c.warned)
            << c.name;
    }
    Log::Capture capture;
    // The overload for decoded text has the same cap, and its warning reports the full length,
    // 65536 + 5.
    EXPECT_EQ(ParseRichText(std::u32string(cap + 5, U'z')).text.size(), cap);
    EXPECT_TRUE(capture.Contains(Log::Level::Warning, "65541 characters long"));
}

}  // namespace Engine::Text
