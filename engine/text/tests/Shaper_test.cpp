/*
 * Checks how Shape turns styled text into glyphs. Text is split into paragraphs at line breaks,
 * and each paragraph into runs that share a script, face and style; a run holds glyphs whose
 * cluster is an index into the text. The tests parse a string, shape it with the default font
 * chain and inspect the runs. Glyph index 0 means that the face has no glyph for the character.
 */
#include "engine/text/Shaper.h"
#include "engine/text/Utf8.h"
#include "engine/text/tests/Samples.h"

#include <gtest/gtest.h>

#include <map>

namespace Engine::Text {
namespace {

class ShaperTest : public ::testing::Test {
protected:
    // The tests expect specific families, so the setup stops them early if part of the default
    // chain can't be loaded.
    void SetUp() override { ASSERT_EQ(fonts.AddDefaultFallbacks(), 4); }

    // Parses in plain mode, so tags stay in the text and clusters match the positions in the
    // input.
    ShapedText ShapeUtf8(std::string_view utf8, ShapeOptions options = {}) {
        return Shape(fonts, ParseRichText(utf8, false), options);
    }

    FontLibrary fonts;
};

TEST_F(ShaperTest, EveryTableLanguageShapesWithoutMissingGlyphs) {
    for (const Samples::Sample& sample : Samples::kSentences) {
        ShapeOptions options;
        options.language = sample.language;
        const ShapedText shaped = ShapeUtf8(sample.text, options);
        EXPECT_EQ(shaped.missingGlyphs, 0) << sample.language << ": " << sample.text;
        ASSERT_EQ(shaped.paragraphs.size(), 1u);
        int glyphs = 0;
        for (const ShapedRun& run : shaped.paragraphs[0].runs) {
            EXPECT_TRUE(run.font.font.Valid()) << sample.text;
            for (const ShapedGlyph& g : run.glyphs) {
                // A run can have a valid face that still lacks one of its characters, so the
                // glyphs are checked as well as the font.
                EXPECT_NE(g.glyph, 0u)
                    << sample.language << " run " << run.ScriptCode() << " at " << g.cluster;
                ++glyphs;
            }
        }
        EXPECT_GT(glyphs, 0) << sample.text;
    }
}

TEST_F(ShaperTest, RunsCoverTheTextAndSplitByScriptAndFace) {
    const ShapedText shaped = ShapeUtf8("Level 关卡3 مرحبا");
    ASSERT_EQ(shaped.paragraphs.size(), 1u);
    const auto& runs = shaped.paragraphs[0].runs;
    ASSERT_GE(runs.size(), 3u);
    int expectedBegin = 0;
    std::vector<std::string> scripts;
    for (const ShapedRun& run : runs) {
        // Runs must follow each other in text order without gaps or overlaps, right-to-left ones
        // included.
        EXPECT_EQ(run.begin, expectedBegin);
        expectedBegin = run.end;
        // Neighbouring runs of one script count once, because a change of face also splits runs:
        // the 3 in the Chinese part can come from another font.
        if (scripts.empty() || scripts.back() != run.ScriptCode()) scripts.push_back(run.ScriptCode());
    }
    // The string has 15 characters: 5 + 1 + 3 + 1 + 5.
    EXPECT_EQ(expectedBegin, 15);
    // Spaces and the digit have no script of their own and must join a neighbour, or extra entries
    // would show up here.
    EXPECT_EQ(scripts, (std::vector<std::string>{"Latn", "Hani", "Arab"}));
    EXPECT_EQ(fonts.FamilyName(runs.front().font.font), "DejaVu Sans");
    EXPECT_EQ(fonts.FamilyName(runs.back().font.font), "Noto Sans Arabic");
    EXPECT_TRUE(runs.back().RightToLeft());
    EXPECT_FALSE(runs.front().RightToLeft());
}

TEST_F(ShaperTest, ArabicLettersJoin) {
    // Shaped alone, each letter takes its isolated form; inside the word, initial, medial and final.
    const std::u32string word = U"شكر";
    const ShapedText joined = Shape(fonts, ParseRichText(word, false));
    ASSERT_EQ(joined.paragraphs.size(), 1u);
    ASSERT_EQ(joined.paragraphs[0].runs.size(), 1u);
    const ShapedRun& run = joined.paragraphs[0].runs[0];
    EXPECT_EQ(run.ScriptCode(), "Arab");
    // Maps each letter's index in the text to its glyph, since the glyphs themselves come in
    // visual order.
    std::map<int, uint32_t> inWord;
    for (const ShapedGlyph& g : run.glyphs)
        inWord[g.cluster] = g.glyph;
    // One entry per letter shows that no letters were merged, so they can be compared one by one.
    ASSERT_EQ(inWord.size(), word.size());
    for (size_t i = 0; i < word.size(); ++i) {
        const ShapedText alone = Shape(fonts, ParseRichText(word.substr(i, 1), false));
        ASSERT_EQ(alone.paragraphs[0].runs.size(), 1u);
        ASSERT_EQ(alone.paragraphs[0].runs[0].glyphs.size(), 1u);
        const uint32_t isolated = alone.paragraphs[0].runs[0].glyphs[0].glyph;
        // Both glyphs are Arabic in the same weight, so a different index means a different form
        // of the letter.
        EXPECT_NE(inWord[static_cast<int>(i)], isolated) << "letter " << i << " did not join";
    }
}

TEST_F(ShaperTest, ArabicJoinsAcrossAStyleChange) {
    // The bold middle letter is its own run in another face, yet still takes its medial form.
    const ShapedText mixed = Shape(fonts, ParseRichText("ش<b>ك</b>ر"));
    // The same bold letter without neighbours gives the isolated form to compare with.
    const ShapedText alone = Shape(fonts, ParseRichText("<b>ك</b>"));
    const auto& runs = mixed.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    ASSERT_EQ(runs[1].glyphs.size(), 1u);
    // Glyph indices have meaning only within one face, so the faces must match before the glyphs
    // are compared.
    EXPECT_EQ(runs[1].font, alone.paragraphs[0].runs[0].font);
    EXPECT_NE(runs[1].glyphs[0].glyph, alone.paragraphs[0].runs[0].glyphs[0].glyph);
}

TEST_F(ShaperTest, ArabicGlyphsComeInVisualOrder) {
    const ShapedText shaped = ShapeUtf8("مرحبا");
    const auto& runs = shaped.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(shaped.paragraphs[0].rightToLeft);
    // Left to right on screen means the logical order reversed.
    const auto& glyphs = runs[0].glyphs;
    ASSERT_GE(glyphs.size(), 2u);
    EXPECT_GT(glyphs.front().cluster, glyphs.back().cluster);
}

TEST_F(ShaperTest, ParagraphDirectionFromTextOrForced) {
    struct Case {
        const char* text;
        TextDirection direction;
        bool rightToLeft;
    };
    // Auto takes the direction of the first strong letter and falls back to left-to-right when
    // there is none, as in "123". A forced direction wins over the letters.
    const Case cases[] = {
        {"hello مرحبا", TextDirection::Auto, false},  {"مرحبا hello", TextDirection::Auto, true},
        {"123 مرحبا", TextDirection::Auto, true},  // digits are weak; the first strong letter decides
        {"123", TextDirection::Auto, false},          {"hello", TextDirection::RightToLeft, true},
        {"مرحبا", TextDirection::LeftToRight, false},
    };
    for (const Case& c : cases) {
        ShapeOptions options;
        options.direction = c.direction;
        EXPECT_EQ(ShapeUtf8(c.text, options).paragraphs[0].rightToLeft, c.rightToLeft) << c.text;
    }
}

TEST_F(ShaperTest, LineBreaksSplitParagraphs) {
    const ShapedText shaped = ShapeUtf8("one\ntwo\r\nthree\n");
    // "\r\n" counts as one break, and the final "\n" opens an empty fourth paragraph.
    ASSERT_EQ(shaped.paragraphs.size(), 4u);
    EXPECT_EQ(shaped.paragraphs[0].begin, 0);
    // The end index excludes the line break, so the first paragraph covers 0 to 3 and the next
    // begins at 4.
    EXPECT_EQ(shaped.paragraphs[0].end, 3);
    EXPECT_EQ(shaped.paragraphs[1].begin, 4);
    // The '\r' and '\n' take indices 7 and 8.
    EXPECT_EQ(shaped.paragraphs[2].begin, 9);
    EXPECT_EQ(shaped.paragraphs[2].end, 14);
    EXPECT_EQ(shaped.paragraphs[3].begin, shaped.paragraphs[3].end);  // the empty last line
    EXPECT_EQ(shaped.missingGlyphs, 0);
}

TEST_F(ShaperTest, UncoveredCharactersAreCounted) {
    // U+E000 is a private-use character that no face in the chain covers; the letters around it
    // must not be counted.
    const ShapedText shaped = ShapeUtf8("a\uE000b");
    EXPECT_EQ(shaped.missingGlyphs, 1);
}

TEST_F(ShaperTest, BoldPicksTheBoldFace) {
    const ShapedText shaped = Shape(fonts, ParseRichText("a<b>b</b>c"));
    const auto& runs = shaped.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_FALSE(runs[0].bold);
    EXPECT_TRUE(runs[1].bold);
    // Bold comes from a separate face, and the text after the closing tag must return to the first
    // one.
    EXPECT_NE(runs[1].font.font, runs[0].font.font);
    EXPECT_EQ(runs[2].font, runs[0].font);
}

}  // namespace
}  // namespace Engine::Text
