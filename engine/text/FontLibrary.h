#pragma once
// Loaded font faces and the fallback chain that decides which face draws which character.
// Faces come from a file path or from a system family looked up by name; they live as long as the
// library and are referred to by FontId.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;
struct hb_font_t;

namespace Engine::Text {

struct FontId {
    uint32_t value = 0;  // 0: no font
    bool Valid() const { return value != 0; }
    friend bool operator==(FontId, FontId) = default;
};

enum class FontStyle { Regular, Bold };

/// Vertical metrics in em units (multiply by the pixel size).
struct FontMetrics {
    float ascender = 0.8f;   // above the baseline, positive
    float descender = 0.2f;  // below the baseline, positive
    float lineGap = 0;
    float LineHeight() const { return ascender + descender + lineGap; }
};

/// One link of the fallback chain. `bold` may be absent: the regular face is then emboldened.
/// `scripts` limits the link to these ISO 15924 codes ("Arab", "Hani"); empty means any script.
struct FallbackFont {
    FontId regular;
    FontId bold;
    std::vector<std::string> scripts;
};

/// How much an emboldened glyph widens, in em; its advance grows by the same.
inline constexpr float kSyntheticBoldWidening = 1.0f / 18.0f;

/// The face chosen for a character; syntheticBold draws the regular face thicker.
struct FontChoice {
    FontId font;
    bool syntheticBold = false;
    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

/// The packed script tag for an ISO 15924 code ("Latn", "Arab", "Hani"); 0 when unknown.
uint32_t ScriptFromCode(std::string_view iso15924);

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// Loads a face from a font file (TrueType, OpenType, collections by index). Loading the same
    /// file and index twice returns the same id. Logs an error and returns no font on failure.
    FontId LoadFile(const std::filesystem::path& file, int faceIndex = 0);
    /// Finds an installed family by name through fontconfig. A family that is not installed logs an
    /// error and returns no font (fontconfig's nearest substitute is not taken). For Bold, a family
    /// without a bold face returns no font without an error; the caller emboldens the regular face.
    FontId FindSystem(std::string_view family, FontStyle style = FontStyle::Regular);

    /// Appends a link to the fallback chain; a link without a valid regular face is ignored.
    void AddFallback(const FallbackFont& link);
    /// Finds the family's regular and bold faces and appends them; false (with one error) when missing.
    bool AddSystemFallback(std::string_view family, std::vector<std::string> scripts = {});
    /// The chain for the installed system fonts: Arabic, Latin/Cyrillic/Greek, then Chinese.
    /// Families that are missing are skipped with an error each. Returns the number of links added.
    int AddDefaultFallbacks();
    /// For each character of `text` that no link covers, asks fontconfig for an installed face that
    /// does and appends it as a link. Characters nothing covers are remembered and not asked again.
    /// Returns the number of links added.
    int AddFallbacksCovering(std::u32string_view text);
    void ClearFallbacks();
    const std::vector<FallbackFont>& Fallbacks() const { return _chain; }

    /// First link of the chain that allows `script` (an ISO 15924 tag as HarfBuzz packs it, 0: any)
    /// and has a glyph for `c`. No font when nothing in the chain covers it.
    FontChoice Choose(char32_t c, uint32_t script, bool bold) const;
    /// The face of the first link (for metrics and missing glyphs); no font for an empty chain.
    FontChoice Primary(bool bold) const;

    bool HasGlyph(FontId font, char32_t c) const;
    FontMetrics Metrics(FontId font) const;
    std::string FamilyName(FontId font) const;
    size_t FaceCount() const;

    // Raw handles for the shaper and the rasteriser; null for an invalid id.
    hb_font_t* HarfBuzzFont(FontId font) const;
    FT_FaceRec_* FreeTypeFace(FontId font) const;

private:
    struct Face;
    const Face* Get(FontId font) const;
    bool CoveredByAnyLink(char32_t c) const;

    struct FreeTypeLibrary;
    struct SystemFonts;
    std::unique_ptr<FreeTypeLibrary> _freeType;
    std::unique_ptr<SystemFonts> _system;  // made on the first lookup by family
    std::vector<std::unique_ptr<Face>> _faces;
    std::vector<FallbackFont> _chain;
    std::vector<std::vector<uint32_t>> _chainScripts;  // packed tags per link
    std::vector<char32_t> _uncovered;                  // sorted; no installed face has these
};

}  // namespace Engine::Text
