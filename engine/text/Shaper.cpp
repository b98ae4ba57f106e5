/*
 * Turns styled text into positioned glyphs in em units. Shape cuts the text at line breaks; for
 * each paragraph, ShapeParagraph finds bidi levels and scripts, picks a face for each character,
 * groups neighbours that agree on these and on weight and size into runs, and has HarfBuzz shape
 * each run. The per-character arrays share the index of the paragraph's text, so each step must
 * keep that one-to-one match. Runs stay in logical order and carry their level, and one HarfBuzz
 * buffer is reused for all of them.
 */
#include "engine/text/Shaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <memory>

namespace Engine::Text {
namespace {

struct BufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};
using BufferPtr = std::unique_ptr<hb_buffer_t, BufferDeleter>;

bool IsNeutralScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

bool IsMark(hb_unicode_general_category_t category) {
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Controls would come out as missing glyphs; a tab is drawn as a space.
char32_t ForShaping(char32_t c) {
    if (c == U'\t') return U' ';
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return U' ';
    return c;
}

// Common and inherited characters (spaces, digits, punctuation, marks) take the script around them.
std::vector<hb_script_t> ResolveScripts(hb_unicode_funcs_t* unicode, const std::vector<uint32_t>& text) {
    std::vector<hb_script_t> scripts(text.size(), HB_SCRIPT_COMMON);
    hb_script_t last = HB_SCRIPT_COMMON;
    // Equals the text size while no leading neutral is waiting. In "12 ab, 3" the first three
    // characters wait and become Latin when the 'a' is met; the comma, the space and the 3 take
    // Latin from what precedes them. Text of neutrals alone stays Common.
    size_t firstNeutral = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        const hb_script_t s = hb_unicode_script(unicode, text[i]);
        if (IsNeutralScript(s)) {
            scripts[i] = last;
            if (last == HB_SCRIPT_COMMON && firstNeutral == text.size()) firstNeutral = i;
        } else {
            scripts[i] = s;
            if (last == HB_SCRIPT_COMMON) {
                // Leading neutrals take the first real script.
                for (size_t k = firstNeutral; k < i; ++k)
                    scripts[k] = s;
            }
            firstNeutral = text.size();
            last = s;
        }
    }
    return scripts;
}

// Gives an embedding level per character, even for left to right and odd for right to left. `base`
// goes in as the requested direction and comes back resolved; with FRIBIDI_PAR_ON the first strong
// character decides. Hebrew inside an English paragraph gets level 1, and a Latin word in a
// right-to-left one gets level 2.
std::vector<FriBidiLevel> ResolveLevels(const std::vector<uint32_t>& text, TextDirection direction,
                                        bool& rightToLeft) {
    const auto length = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiChar> chars(text.begin(), text.end());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size(), 0);
    FriBidiParType base = direction == TextDirection::LeftToRight   ? FRIBIDI_PAR_LTR
                          : direction == TextDirection::RightToLeft ? FRIBIDI_PAR_RTL
                                                                    : FRIBIDI_PAR_ON;
    if (text.empty()) {
        rightToLeft = direction == TextDirection::RightToLeft;
        return levels;
    }
    fribidi_get_bidi_types(chars.data(), length, types.data());
    fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
    // FriBidi returns 0 on failure; the paragraph then gets one level throughout, with automatic
    // direction treated as left to right.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()) ==
        0) {
        std::fill(levels.begin(), levels.end(), direction == TextDirection::RightToLeft ? 1 : 0);
        rightToLeft = direction == TextDirection::RightToLeft;
        return levels;
    }
    rightToLeft = FRIBIDI_IS_RTL(base);
    return levels;
}

// Shapes the characters from `begin` up to but not including `end`. Faces are settled for the
// whole paragraph before any run is cut, since the run edges depend on them. `missing` adds up
// across calls. An empty range gives a paragraph without runs.
ShapedParagraph ShapeParagraph(const FontLibrary& fonts, const StyledText& styled, int begin, int end,
                               const ShapeOptions& options, hb_buffer_t* buffer, int& missing) {
    ShapedParagraph paragraph;
    paragraph.begin = begin;
    paragraph.end = end;
    std::vector<uint32_t> text;
    text.reserve(static_cast<size_t>(end - begin));
    for (int i = begin; i < end; ++i)
        text.push_back(ForShaping(styled.text[static_cast<size_t>(i)]));

    const std::vector<FriBidiLevel> levels = ResolveLevels(text, options.direction, paragraph.rightToLeft);
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    const std::vector<hb_script_t> scripts = ResolveScripts(unicode, text);

    // One face per character; neutrals and marks stay with the face before them when it can draw them.
    std::vector<FontChoice> faces(text.size());
    std::vector<bool> boldOf(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const TextStyle& style = styled.StyleAt(static_cast<size_t>(begin) + i);
        const bool bold = style.bold || options.bold;
        boldOf[i] = bold;
        const char32_t c = text[i];
        const bool neutral = IsNeutralScript(hb_unicode_script(unicode, c));
        const bool mark = IsMark(hb_unicode_general_category(unicode, c));
        // Staying in the face avoids needless run edges: a space between two words drawn by a
        // fallback face could otherwise go to an earlier link that also has it.
        if (i > 0 && (neutral || mark) && boldOf[i - 1] == bold && faces[i - 1].font.Valid() &&
            scripts[i] == scripts[i - 1] && fonts.HasGlyph(faces[i - 1].font, c)) {
            faces[i] = faces[i - 1];
            continue;
        }
        FontChoice choice = fonts.Choose(c, static_cast<uint32_t>(scripts[i]), bold);
        if (!choice.font.Valid()) {
            // Nothing draws it: keep the run going in the face before, or the primary face.
            choice = (i > 0 && boldOf[i - 1] == bold && faces[i - 1].font.Valid()) ? faces[i - 1]
                                                                                   : fonts.Primary(bold);
        }
        faces[i] = choice;
    }
    // Marks whose base went to another face follow the base when that face can draw them.
    for (size_t i = 1; i < text.size(); ++i) {
        if (IsMark(hb_unicode_general_category(unicode, text[i])) && !(faces[i] == faces[i - 1]) &&
            fonts.HasGlyph(faces[i - 1].font, text[i])) {
            faces[i] = faces[i - 1];
        }
    }

    const hb_language_t language =
        options.language.empty()
            ? HB_LANGUAGE_INVALID
            : hb_language_from_string(options.language.c_str(), static_cast<int>(options.language.size()));

    size_t runStart = 0;
    while (runStart < text.size()) {
        const TextStyle& startStyle = styled.StyleAt(static_cast<size_t>(begin) + runStart);
        size_t runEnd = runStart + 1;
        while (runEnd < text.size()) {
            const TextStyle& style = styled.StyleAt(static_cast<size_t>(begin) + runEnd);
            // Colour is not compared, so a colour change does not cut a run or break a ligature;
            // each glyph's cluster still leads to its character's style. Size is compared because
            // a run carries a single size.
            if (levels[runEnd] != levels[runStart] || scripts[runEnd] != scripts[runStart] ||
                !(faces[runEnd] == faces[runStart]) || boldOf[runEnd] != boldOf[runStart] ||
                style.size != startStyle.size) {
                break;
            }
            ++runEnd;
        }
        ShapedRun run;
        run.begin = begin + static_cast<int>(runStart);
        run.end = begin + static_cast<int>(runEnd);
        run.font = faces[runStart];
        run.script = static_cast<uint32_t>(scripts[runStart]);
        run.level = levels[runStart];
        run.bold = boldOf[runStart];
        run.size = startStyle.size;

        if (hb_font_t* font = fonts.HarfBuzzFont(run.font.font)) {
            // The buffer may still hold the previous run, so it is emptied, and direction, script
            // and flags are set anew for this one.
            hb_buffer_clear_contents(buffer);
            // The whole paragraph goes in as context so letters join across run edges.
            hb_buffer_add_utf32(buffer, text.data(), static_cast<int>(text.size()),
                                static_cast<unsigned>(runStart), static_cast<int>(runEnd - runStart));
            hb_buffer_set_direction(buffer, run.RightToLeft() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            hb_buffer_set_script(buffer, scripts[runStart]);
            if (language != HB_LANGUAGE_INVALID) hb_buffer_set_language(buffer, language);
            unsigned flags = HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES;
            if (runStart == 0) flags |= HB_BUFFER_FLAG_BOT;
            if (runEnd == text.size()) flags |= HB_BUFFER_FLAG_EOT;
            hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
            hb_shape(font, buffer, nullptr, 0);

            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
            // Positions are in font units as long as the font keeps HarfBuzz's default scale, so
            // 1024 of 2048 units becomes 0.5 em, or 9 pixels at size 18.
            const float em = static_cast<float>(hb_face_get_upem(hb_font_get_face(font)));
            run.glyphs.reserve(count);
            for (unsigned g = 0; g < count; ++g) {
                ShapedGlyph glyph;
                glyph.glyph = infos[g].codepoint;
                // Clusters count from the start of the paragraph's text, not of the run: cluster 3
                // in a paragraph that begins at 10 is character 13. Characters joined in a
                // ligature share the lowest index, and in a right-to-left run the indexes fall
                // from glyph to glyph.
                glyph.cluster = begin + static_cast<int>(infos[g].cluster);
                glyph.advance = static_cast<float>(positions[g].x_advance) / em;
                // Marks with no advance are not widened, so they do not push the next glyph away.
                if (run.font.syntheticBold && glyph.advance > 0) glyph.advance += kSyntheticBoldWidening;
                glyph.offsetX = static_cast<float>(positions[g].x_offset) / em;
                glyph.offsetY = static_cast<float>(positions[g].y_offset) / em;
                if (glyph.glyph == 0) ++missing;
                run.glyphs.push_back(glyph);
            }
        } else {
            missing += static_cast<int>(runEnd - runStart);  // no font at all: nothing can be drawn
        }
        // Pushed even without glyphs, so the runs cover the paragraph with no gaps.
        paragraph.runs.push_back(std::move(run));
        runStart = runEnd;
    }
    return paragraph;
}

}  // namespace

bool IsLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029;
}

std::string ShapedRun::ScriptCode() const {
    char tag[5] = {};
    // Writes four characters and no terminator, hence the explicit length below.
    hb_tag_to_string(hb_script_to_iso15924_tag(static_cast<hb_script_t>(script)), tag);
    return std::string(tag, 4);
}

// Each line break ends a paragraph, and the loop also pushes what follows the last one: empty text
// gives one empty paragraph, and an 'a' followed by a line feed gives two. CR LF counts as one
// break, so with a CR at index 1 and its LF at 2 the next paragraph starts at 3.
ShapedText Shape(const FontLibrary& fonts, const StyledText& text, const ShapeOptions& options) {
    ShapedText shaped;
    BufferPtr buffer(hb_buffer_create());
    const int length = static_cast<int>(text.text.size());
    int start = 0;
    while (true) {
        int stop = start;
        while (stop < length && !IsLineBreak(text.text[static_cast<size_t>(stop)]))
            ++stop;
        shaped.paragraphs.push_back(
            ShapeParagraph(fonts, text, start, stop, options, buffer.get(), shaped.missingGlyphs));
        if (stop >= length) break;
        const bool crlf = text.text[static_cast<size_t>(stop)] == U'\r' && stop + 1 < length &&
                          text.text[static_cast<size_t>(stop) + 1] == U'\n';
        start = stop + (crlf ? 2 : 1);
    }
    return shaped;
}

}  // namespace Engine::Text
