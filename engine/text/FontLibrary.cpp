/*
 * Opens font faces and picks one for each character from an ordered chain of fallbacks. Faces
 * arrive by file or through a fontconfig search, and both ways end in LoadFile, which prepares the
 * FreeType and HarfBuzz objects and hands out an id. The chain holds only such ids, so clearing it
 * leaves the faces loaded and their ids valid. Lookups that fail return an invalid id or an empty
 * result instead of throwing.
 */
#include "engine/text/FontLibrary.h"

#include "engine/core/Log.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cctype>

namespace Engine::Text {

// Owns the FreeType instance. When the start fails, `library` stays null, and LoadFile checks for
// that before it opens anything. It has to outlive the faces opened from it.
struct FontLibrary::FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() {
        if (const FT_Error error = FT_Init_FreeType(&library)) {
            Log::Error("Text: FreeType failed to start (error {})", error);
            library = nullptr;
        }
    }
    ~FreeTypeLibrary() {
        if (library) FT_Done_FreeType(library);
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
};

// A configuration of our own, freed with the library; the process-wide one is never released.
struct FontLibrary::SystemFonts {
    FcConfig* config = FcInitLoadConfigAndFonts();
    SystemFonts() = default;
    SystemFonts(const SystemFonts&) = delete;
    SystemFonts& operator=(const SystemFonts&) = delete;
    ~SystemFonts() {
        if (config) FcConfigDestroy(config);
    }
};

// One opened face with the handles for both libraries. The destructor releases them, so copying is
// forbidden: two copies would release the same handles twice.
struct FontLibrary::Face {
    std::string path;
    int index = 0;
    std::string family;
    FT_Face ftFace = nullptr;
    hb_font_t* hbFont = nullptr;
    FontMetrics metrics;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
        // The HarfBuzz side holds a reference of its own to the FreeType face, so that face is
        // freed only after both have let go.
        if (hbFont) hb_font_destroy(hbFont);
        if (ftFace) FT_Done_Face(ftFace);
    }
};

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, hence the casts to unsigned char.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

const char* StyleName(FontStyle style) {
    return style == FontStyle::Bold ? "bold" : "regular";
}

}  // namespace

// The result is the four letters packed into one number, so "Arab" becomes 0x41726162. 0 stands
// for a code that HarfBuzz does not recognise.
uint32_t ScriptFromCode(std::string_view iso15924) {
    const hb_script_t script = hb_script_from_string(iso15924.data(), static_cast<int>(iso15924.size()));
    if (script == HB_SCRIPT_INVALID || script == HB_SCRIPT_UNKNOWN) return 0;
    return static_cast<uint32_t>(script);
}

// FreeType starts with the library; fontconfig waits until a system font is first needed, as
// loading its configuration scans the installed fonts.
FontLibrary::FontLibrary() : _freeType(std::make_unique<FreeTypeLibrary>()) {}

// Defined here because the nested types held by unique_ptr are complete only in this file.
FontLibrary::~FontLibrary() = default;

// Loading the same file and face index again returns the id given the first time, so callers need
// not keep track of what is loaded.
FontId FontLibrary::LoadFile(const std::filesystem::path& file, int faceIndex) {
    std::error_code ec;
    // Different spellings of one path, such as "fonts/../fonts/a.ttf" and "fonts/a.ttf", must meet
    // in the same entry. The weak form also accepts a missing file, which is reported further
    // down.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec);
    if (ec) canonical = file;
    const std::string path = canonical.string();
    for (size_t i = 0; i < _faces.size(); ++i) {
        // Ids are the position plus one, so the first face is 1 and 0 is left to mean no font.
        if (_faces[i]->path == path && _faces[i]->index == faceIndex)
            return FontId{static_cast<uint32_t>(i + 1)};
    }
    if (!_freeType->library) {
        Log::Error("Text: cannot load font '{}': FreeType is not running", path);
        return {};
    }
    if (!std::filesystem::is_regular_file(canonical, ec)) {
        Log::Error("Text: font file '{}' does not exist", path);
        return {};
    }
    FT_Face ftFace = nullptr;
    if (const FT_Error error = FT_New_Face(_freeType->library, path.c_str(), faceIndex, &ftFace)) {
        Log::Error("Text: cannot open font file '{}' face {} (FreeType error {})", path, faceIndex, error);
        return {};
    }
    // The metrics below divide by the units per em, and shaping relies on scalable outlines. No
    // Face owns the handle yet, so it must be released by hand here.
    if (!FT_IS_SCALABLE(ftFace) || ftFace->units_per_EM == 0) {
        Log::Error("Text: font file '{}' face {} has no scalable outlines", path, faceIndex);
        FT_Done_Face(ftFace);
        return {};
    }
    auto face = std::make_unique<Face>();
    face->path = path;
    face->index = faceIndex;
    face->family = ftFace->family_name ? ftFace->family_name : "";
    // From here on the Face releases the handle.
    face->ftFace = ftFace;
    hb_face_t* hbFace = hb_ft_face_create_referenced(ftFace);
    face->hbFont = hb_font_create(hbFace);
    // The HarfBuzz font keeps its own reference to this face, so the local one can be dropped.
    hb_face_destroy(hbFace);
    // Shape in font units; the layout scales by size / units-per-em.
    const int upem = ftFace->units_per_EM;
    hb_font_set_scale(face->hbFont, upem, upem);
    const float em = static_cast<float>(upem);
    face->metrics.ascender = static_cast<float>(ftFace->ascender) / em;
    // FreeType counts the descender as negative below the baseline; here it is stored as a
    // positive depth. With 1000 units per em, ascender 800, descender -200 and height 1200, the
    // metrics are 0.8, 0.2 and a line gap of 0.2. The gap is held at 0 when the height is smaller
    // than the other two together.
    face->metrics.descender = static_cast<float>(-ftFace->descender) / em;
    face->metrics.lineGap = std::max(
        0.0f, static_cast<float>(ftFace->height) / em - face->metrics.ascender - face->metrics.descender);
    _faces.push_back(std::move(face));
    return FontId{static_cast<uint32_t>(_faces.size())};
}

// Describes the wanted font as a fontconfig pattern, takes the nearest match, and accepts it only
// if the family and weight really fit. The file found then goes through LoadFile, so a repeated
// search gives the same id.
FontId FontLibrary::FindSystem(std::string_view family, FontStyle style) {
    if (!_system) _system = std::make_unique<SystemFonts>();
    FcConfig* config = _system->config;
    if (!config) {
        Log::Error("Text: fontconfig is not available; cannot find font family '{}'", family);
        return {};
    }
    // The view need not end in a zero byte, which the C interface requires.
    const std::string name(family);
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        style == FontStyle::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // fontconfig expects both substitutions to be applied to a pattern before it is matched.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config, pattern.get(), &result));
    // FcFontMatch offers some nearest font even for a family that is not installed, so the name
    // has to be compared. A font can carry several family names, and one equal name is enough.
    bool familyMatches = false;
    if (match) {
        FcChar8* value = nullptr;
        for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &value) == FcResultMatch; ++i) {
            if (EqualsIgnoreCase(reinterpret_cast<const char*>(value), name)) familyMatches = true;
        }
    }
    if (!familyMatches) {
        Log::Error("Text: font family '{}' ({}) is not installed", name, StyleName(style));
        return {};
    }
    if (style == FontStyle::Bold) {
        // fontconfig answers a family without bold with its regular face marked for emboldening.
        int weight = FC_WEIGHT_REGULAR;
        FcBool embolden = FcFalse;
        FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
        FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden);
        // No error is logged, since a family without bold is an ordinary case. Demi-bold and
        // heavier weights pass as bold.
        if (embolden || weight < FC_WEIGHT_DEMIBOLD) return {};
    }
    // The string belongs to `match`, which lives until LoadFile has returned.
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        Log::Error("Text: fontconfig gave no file for font family '{}' ({})", name, StyleName(style));
        return {};
    }
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    return LoadFile(reinterpret_cast<const char*>(file), index);
}

// Appends a link with its script codes already converted, so that Choose compares numbers. Links
// are tried in the order they were added. Without a valid regular face the link is refused,
// because Choose and Primary fall back on that face.
void FontLibrary::AddFallback(const FallbackFont& link) {
    if (!Get(link.regular)) {
        Log::Warning("Text: fallback font ignored: it has no valid regular face");
        return;
    }
    std::vector<uint32_t> scripts;
    for (const std::string& code : link.scripts) {
        const uint32_t script = ScriptFromCode(code);
        if (script == 0) {
            Log::Warning("Text: unknown script code '{}' in a fallback font", code);
            continue;
        }
        scripts.push_back(script);
    }
    FallbackFont stored = link;
    // A bold id that names no loaded face is cleared, so later code need only test Valid().
    if (!Get(stored.bold)) stored.bold = {};
    // Both lists grow together: entry i of `_chainScripts` belongs to link i of `_chain`.
    _chain.push_back(std::move(stored));
    _chainScripts.push_back(std::move(scripts));
}

bool FontLibrary::AddSystemFallback(std::string_view family, std::vector<std::string> scripts) {
    const FontId regular = FindSystem(family, FontStyle::Regular);
    if (!regular.Valid()) return false;
    FontId bold = FindSystem(family, FontStyle::Bold);
    // One face cannot serve as both. Dropping the bold id makes Choose report that bold was asked
    // for but only the regular face was found.
    if (bold == regular) bold = {};
    AddFallback(FallbackFont{regular, bold, std::move(scripts)});
    return true;
}

// Each family found adds 1, so the result is the number of links added. The order matters, because
// the first link with the glyph wins.
int FontLibrary::AddDefaultFallbacks() {
    int added = 0;
    // Arabic first but only for Arabic text: its Latin letters and digits would not match the rest.
    added += AddSystemFallback("Noto Sans Arabic", {"Arab"});
    added += AddSystemFallback("DejaVu Sans");
    added += AddSystemFallback("Noto Sans");
    added += AddSystemFallback("WenQuanYi Micro Hei");
    return added;
}

// Searches the system for each character that no link can draw and adds the font found. A new link
// counts at once for the characters after it, so ten characters covered by one new font return 1,
// not 10.
int FontLibrary::AddFallbacksCovering(std::u32string_view text) {
    int added = 0;
    for (const char32_t c : text) {
        // Control characters have no glyph worth searching for.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
        // Script 0 matches no limited link, so Choose sees only the open ones here; the second
        // test covers the limited ones.
        if (Choose(c, 0, false).font.Valid() || CoveredByAnyLink(c)) continue;
        // Characters that failed before are remembered across calls, which spares another
        // fontconfig search.
        if (std::binary_search(_uncovered.begin(), _uncovered.end(), c)) continue;
        if (!_system) _system = std::make_unique<SystemFonts>();
        FontId found;
        if (FcConfig* config = _system->config) {
            PatternPtr pattern(FcPatternCreate());
            FcCharSet* charset = FcCharSetCreate();
            FcCharSetAddChar(charset, c);
            FcPatternAddCharSet(pattern.get(), FC_CHARSET, charset);
            // The pattern holds its own reference to the set.
            FcCharSetDestroy(charset);
            FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
            FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
            FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
            FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
            FcDefaultSubstitute(pattern.get());
            FcResult result = FcResultNoMatch;
            PatternPtr match(FcFontMatch(config, pattern.get(), &result));
            FcChar8* file = nullptr;
            int index = 0;
            FcCharSet* covered = nullptr;
            // The nearest match may still lack the character, so its character set is checked
            // before the file is opened.
            if (match && FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch &&
                FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &covered) == FcResultMatch &&
                FcCharSetHasChar(covered, c)) {
                FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
                found = LoadFile(reinterpret_cast<const char*>(file), index);
            }
        }
        // The opened face has the last word, as it is what the text will be drawn with.
        if (found.Valid() && HasGlyph(found, c)) {
            Log::Info("Text: '{}' added to the font fallbacks for U+{:04X}", FamilyName(found),
                      static_cast<uint32_t>(c));
            // No script list makes the link open to all scripts, and no bold id means bold text
            // gets the regular face.
            AddFallback(FallbackFont{found, {}, {}});
            ++added;
        } else {
            // Inserting at the upper bound keeps the list sorted, as the binary search above
            // requires.
            _uncovered.insert(std::upper_bound(_uncovered.begin(), _uncovered.end(), c), c);
        }
    }
    return added;
}

bool FontLibrary::CoveredByAnyLink(char32_t c) const {
    // A script-limited link counts: the character is drawn when it appears in that script.
    for (const FallbackFont& link : _chain) {
        if (HasGlyph(link.regular, c)) return true;
    }
    return false;
}

void FontLibrary::ClearFallbacks() {
    // Both lists must be emptied together to keep their indexes matched.
    _chain.clear();
    _chainScripts.clear();
}

// Returns the first link that allows the script and has the glyph. The second value is true when
// bold was wanted but the regular face has to serve. Chain order outranks weight: if link 0 has
// the character only in regular and link 1 has it in bold, link 0 still wins.
FontChoice FontLibrary::Choose(char32_t c, uint32_t script, bool bold) const {
    for (size_t i = 0; i < _chain.size(); ++i) {
        const auto& scripts = _chainScripts[i];
        if (!scripts.empty() && std::find(scripts.begin(), scripts.end(), script) == scripts.end()) continue;
        const FallbackFont& link = _chain[i];
        if (bold && link.bold.Valid() && HasGlyph(link.bold, c)) return {link.bold, false};
        if (HasGlyph(link.regular, c)) return {link.regular, bold};
    }
    return {};
}

// Picks a face without looking at a character. If every link is limited to scripts the first one
// is taken, and an empty chain gives an empty choice.
FontChoice FontLibrary::Primary(bool bold) const {
    // The first link open to every script: script-limited links are specialists.
    for (size_t i = 0; i < _chain.size(); ++i) {
        if (!_chainScripts[i].empty()) continue;
        if (bold && _chain[i].bold.Valid()) return {_chain[i].bold, false};
        return {_chain[i].regular, bold};
    }
    if (_chain.empty()) return {};
    if (bold && _chain[0].bold.Valid()) return {_chain[0].bold, false};
    return {_chain[0].regular, bold};
}

// Turns the one-based id back into an index. Id 0 and ids past the end give null, which the
// lookups below turn into empty results. The pointer survives later loads, because the vector
// moves only the unique_ptrs.
const FontLibrary::Face* FontLibrary::Get(FontId font) const {
    if (font.value == 0 || font.value > _faces.size()) return nullptr;
    return _faces[font.value - 1].get();
}

bool FontLibrary::HasGlyph(FontId font, char32_t c) const {
    const Face* face = Get(font);
    if (!face) return false;
    hb_codepoint_t glyph = 0;
    // Glyph 0 is the font's missing-glyph box, so it counts as not covered.
    return hb_font_get_nominal_glyph(face->hbFont, c, &glyph) && glyph != 0;
}

FontMetrics FontLibrary::Metrics(FontId font) const {
    const Face* face = Get(font);
    return face ? face->metrics : FontMetrics{};
}

std::string FontLibrary::FamilyName(FontId font) const {
    const Face* face = Get(font);
    return face ? face->family : std::string();
}

size_t FontLibrary::FaceCount() const {
    return _faces.size();
}

// The font stays owned by its Face; callers must not destroy it or use it after the library is
// gone.
hb_font_t* FontLibrary::HarfBuzzFont(FontId font) const {
    const Face* face = Get(font);
    return face ? face->hbFont : nullptr;
}

// Borrowed in the same way, and null for an unknown id.
FT_FaceRec_* FontLibrary::FreeTypeFace(FontId font) const {
    const Face* face = Get(font);
    return face ? face->ftFace : nullptr;
}

}  // namespace Engine::Text
