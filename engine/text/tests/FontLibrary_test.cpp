/*
 * Checks how FontLibrary finds, loads and chains faces, using real fonts installed on the machine.
 * The tests go from finding a family or loading a file, through adding it as a fallback link, to
 * asking Choose which face draws a character in a script and weight. Failures are expected as an
 * invalid FontId plus a logged error, which Log::Capture counts. Each test builds its own
 * FontLibrary, so no faces or links carry over.
 */
#include "engine/text/FontLibrary.h"
#include "engine/core/Log.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace Engine::Text {
namespace {

// The tests need the DejaVu, Noto Sans Arabic and WenQuanYi fonts installed; without them they
// fail rather than skip.
constexpr const char* kDejaVuFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

uint32_t Script(const char* code) {
    return ScriptFromCode(code);
}

TEST(FontLibrary, FindsInstalledFamiliesByNameAndStyle) {
    FontLibrary fonts;
    const FontId regular = fonts.FindSystem("DejaVu Sans");
    // The lower-case spelling must find the same family, so the two ids may differ by style alone.
    const FontId bold = fonts.FindSystem("dejavu sans", FontStyle::Bold);
    ASSERT_TRUE(regular.Valid());
    ASSERT_TRUE(bold.Valid());
    EXPECT_NE(regular, bold);
    EXPECT_EQ(fonts.FamilyName(regular), "DejaVu Sans");
    EXPECT_EQ(fonts.FindSystem("DejaVu Sans"), regular);  // loaded once
    const FontMetrics m = fonts.Metrics(regular);
    EXPECT_GT(m.ascender, 0.5f);
    EXPECT_GT(m.descender, 0.1f);
    EXPECT_TRUE(fonts.HasGlyph(regular, U'Ж'));
    EXPECT_FALSE(fonts.HasGlyph(regular, U'关'));
}

TEST(FontLibrary, MissingFamilyLogsOneErrorAndTheChainGoesOn) {
    FontLibrary fonts;
    Log::Capture capture;
    EXPECT_FALSE(fonts.AddSystemFallback("Nonexistent Sans 9000"));
    EXPECT_TRUE(fonts.AddSystemFallback("DejaVu Sans"));
    // The count covers both calls above: one error for the absent family and none for the one that
    // was found.
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "Nonexistent Sans 9000"));
    // The failed call must not leave an empty link behind.
    ASSERT_EQ(fonts.Fallbacks().size(), 1u);
    EXPECT_TRUE(fonts.Choose(U'A', Script("Latn"), false).font.Valid());
}

TEST(FontLibrary, FamilyWithoutBoldIsEmboldened) {
    FontLibrary fonts;
    Log::Capture capture;
    ASSERT_TRUE(fonts.AddSystemFallback("WenQuanYi Micro Hei"));
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
    // The family is expected to offer no bold face, so a bold request returns the regular face
    // with syntheticBold set, leaving the thickening to whoever draws the glyph.
    const FontChoice bold = fonts.Choose(U'关', Script("Hani"), true);
    ASSERT_TRUE(bold.font.Valid());
    EXPECT_TRUE(bold.syntheticBold);
    EXPECT_EQ(bold.font, fonts.Choose(U'关', Script("Hani"), false).font);
}

TEST(FontLibrary, DefaultChainPicksAFaceForEveryScript) {
    FontLibrary fonts;
    ASSERT_EQ(fonts.AddDefaultFallbacks(), 4);
    struct Case {
        char32_t c;
        const char* script;
        const char* family;
    };
    // The digit is requested with the Hani script and still comes from DejaVu Sans, so the script
    // alone does not decide the face.
    const Case cases[] = {
        {U'A', "Latn", "DejaVu Sans"},      {U'Ж', "Cyrl", "DejaVu Sans"},
        {U'ب', "Arab", "Noto Sans Arabic"}, {U'关', "Hani", "WenQuanYi Micro Hei"},
        {U'3', "Hani", "DejaVu Sans"},      {U'ğ', "Latn", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        const FontChoice choice = fonts.Choose(c.c, Script(c.script), false);
        // The cast prints the code point as a number on failure, for example 1046 for 'Ж'.
        EXPECT_EQ(fonts.FamilyName(choice.font), c.family) << static_cast<uint32_t>(c.c);
    }
    // The Arabic face is limited to Arabic text: a Latin digit never lands on it.
    EXPECT_EQ(fonts.FamilyName(fonts.Choose(U'1', Script("Latn"), false).font), "DejaVu Sans");
    EXPECT_EQ(fonts.FamilyName(fonts.Primary(false).font), "DejaVu Sans");
    const FontChoice bold = fonts.Choose(U'A', Script("Latn"), true);
    // DejaVu Sans has a bold face of its own, so bold is another font id and needs no emboldening.
    EXPECT_FALSE(bold.syntheticBold);
    EXPECT_NE(bold.font, fonts.Choose(U'A', Script("Latn"), false).font);
    EXPECT_FALSE(fonts.Choose(0xE000, Script("Latn"), false).font.Valid());  // private use: nobody
}

TEST(FontLibrary, DiscoversFacesForUncoveredCharacters) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.AddSystemFallback("DejaVu Sans"));
    const uint32_t devanagari = Script("Deva");
    // Without this check, the fallback added below would prove nothing.
    ASSERT_FALSE(fonts.Choose(U'न', devanagari, false).font.Valid());
    // Covered letters add nothing; one face serves the whole word.
    EXPECT_EQ(fonts.AddFallbacksCovering(U"abc नमस्ते"), 1);
    EXPECT_EQ(fonts.Fallbacks().size(), 2u);
    // The loop takes single code points, so vowel signs and the virama need a face as much as the
    // letters do.
    for (char32_t c : std::u32string_view(U"नमस्ते"))
        EXPECT_TRUE(fonts.Choose(c, devanagari, false).font.Valid());
    // The link added above already covers the word, so a repeated call must not grow the chain.
    EXPECT_EQ(fonts.AddFallbacksCovering(U"नमस्ते"), 0);
    // Nothing installed covers a private-use character: no link, no error.
    Log::Capture capture;
    EXPECT_EQ(fonts.AddFallbacksCovering(U"\uE000\uE000"), 0);
    EXPECT_EQ(fonts.Fallbacks().size(), 2u);
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
}

TEST(FontLibrary, LoadsAnExplicitFile) {
    FontLibrary fonts;
    const FontId font = fonts.LoadFile(kDejaVuFile);
    ASSERT_TRUE(font.Valid());
    // Loading the same path again returns the first id instead of a second face.
    EXPECT_EQ(fonts.LoadFile(kDejaVuFile), font);
    EXPECT_EQ(fonts.FamilyName(font), "DejaVu Sans");
    // Only the face itself is given, so the link has no bold to offer and the bold request below
    // falls back to emboldening.
    fonts.AddFallback(FallbackFont{font, {}, {}});
    const FontChoice choice = fonts.Choose(U'x', Script("Latn"), true);
    EXPECT_EQ(choice.font, font);
    EXPECT_TRUE(choice.syntheticBold);
}

TEST(FontLibrary, BadFilesLogAndGiveNoFont) {
    Engine::Testing::TempFolder folder("text-fonts");
    const std::filesystem::path garbage =
        folder.Write("text_test_not_a_font.ttf", "this is not a font file at all");
    FontLibrary fonts;
    Log::Capture capture;
    EXPECT_FALSE(fonts.LoadFile("/no/such/dir/font.ttf").Valid());
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "/no/such/dir/font.ttf"));
    // This file exists but does not parse, a different failure from the path that can't be opened.
    EXPECT_FALSE(fonts.LoadFile(garbage).Valid());
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "text_test_not_a_font.ttf"));
    // One error for each failed load, and no face kept from either.
    EXPECT_EQ(capture.Count(Log::Level::Error), 2u);
    EXPECT_EQ(fonts.FaceCount(), 0u);
    std::filesystem::remove(garbage);
    // A link without a face is ignored rather than kept as a hole in the chain.
    fonts.AddFallback(FallbackFont{});
    EXPECT_TRUE(fonts.Fallbacks().empty());
}

}  // namespace
}  // namespace Engine::Text
