/*
 * Lays text out in pixels and turns the result into glyph quads. Draw works out a layout scale and
 * box, calls Relayout only if these or the settings differ from the cached ones, and then places
 * and colours the cached quads. Colour stays out of the cache key, so fading or tinting costs no
 * layout.
 */
#include "engine/ui/TextBlock.h"

#include "engine/text/RichText.h"
#include "engine/text/TextSystem.h"
#include "engine/text/UpperCase.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace TextLib = ::Engine::Text;

void TextBlock::Relayout(TextLib::TextSystem& engine) {
    const TextSettings& t = _settings;
    TextLib::StyledText styled = TextLib::ParseRichText(t.text, t.richText);
    // Upper-casing follows parsing, so it cannot alter the markup tags.
    if (t.upperCase) styled.text = TextLib::ToUpperInvariant(styled.text);
    // Must precede LayoutText, which takes its glyphs from these fonts.
    engine.Fonts().AddFallbacksCovering(styled.text);

    TextLib::LayoutSettings s;
    s.fontSize = t.fontSize * _scale;
    s.lineSpacing = t.lineSpacing;
    s.box = _box;
    s.wrap = t.wrap;
    switch (t.align) {
        case TextAlign::Start:
        // Start is laid out as left for now, as the paragraph's direction is known only after a
        // layout.
        case TextAlign::Left:
            s.horizontal = TextLib::HorizontalAlign::Left;
            break;
        case TextAlign::Center:
            s.horizontal = TextLib::HorizontalAlign::Center;
            break;
        case TextAlign::Right:
            s.horizontal = TextLib::HorizontalAlign::Right;
            break;
    }
    switch (t.verticalAlign) {
        case TextVerticalAlign::Top:
            s.vertical = TextLib::VerticalAlign::Top;
            break;
        case TextVerticalAlign::Middle:
            s.vertical = TextLib::VerticalAlign::Middle;
            break;
        case TextVerticalAlign::Bottom:
            s.vertical = TextLib::VerticalAlign::Bottom;
            break;
    }
    switch (t.direction) {
        case TextDirection::Auto:
            s.direction = TextLib::TextDirection::Auto;
            break;
        case TextDirection::LeftToRight:
            s.direction = TextLib::TextDirection::LeftToRight;
            break;
        case TextDirection::RightToLeft:
            s.direction = TextLib::TextDirection::RightToLeft;
            break;
    }
    s.overflow = t.shrinkToFit ? TextLib::Overflow::Shrink : TextLib::Overflow::Overflow;
    // The lower limit never exceeds the font size: fontSize 8, minFontSize 10 and scale 2 give 16
    // for both limits.
    s.minSize = std::min(t.minFontSize, t.fontSize) * _scale;
    s.maxSize = t.fontSize * _scale;
    s.richText = t.richText;
    s.bold = t.bold;
    // White is a placeholder for plain text, whose real colour is set in Draw.
    s.color = {1, 1, 1, 1};
    s.language = t.language;

    _layout = TextLib::LayoutText(engine.Fonts(), &engine.Glyphs(), styled, s);
    // A right-to-left paragraph starts at the right.
    if (t.align == TextAlign::Start && !_layout.lines.empty() && _layout.lines.front().rightToLeft) {
        // The first line's direction decides for the whole block, at the price of a second layout.
        s.horizontal = TextLib::HorizontalAlign::Right;
        _layout = TextLib::LayoutText(engine.Fonts(), &engine.Glyphs(), styled, s);
    }
    // Indexed by position in the parsed text, the same index that Draw takes from each glyph's
    // textIndex.
    _tagColoured.assign(styled.text.size(), false);
    for (size_t i = 0; i < styled.text.size(); ++i)
        _tagColoured[i] = styled.StyleAt(i).hasColor;
    _hasLayout = true;
    ++_layoutCount;
}

void TextBlock::Draw(const TextSettings& settings, DrawContext& context, Color color, Color tint,
                     float alpha) {
    const float actual = context.pixelsPerUnit.y;
    // Written as !(actual > 0) so that NaN is rejected along with zero and negative scales.
    if (settings.text.empty() || !(actual > 0) || context.pixelRect.width <= 0) return;
    // World labels change size every frame as they move; lay them out at quarter-octave steps and scale.
    float scale = actual;
    // For actual = 3, log2 is about 1.585, times 4 is 6.34, rounded 6, so scale is 2^1.5, about
    // 2.83, and k is about 1.06. Small size changes then alter only k and keep the layout.
    if (context.worldSpace) scale = std::exp2(std::round(std::log2(actual) * 4.0f) / 4.0f);
    const float k = actual / scale;
    // Rounded so the box of a moving world label (constant in layout pixels) does not flicker with float
    // noise.
    const Vector2 box = glm::round(context.pixelRect.Size() / k * 16.0f) / 16.0f;
    if (!_hasLayout || scale != _scale || box != _box || !(settings == _settings)) {
        _settings = settings;
        _scale = scale;
        _box = box;
        Relayout(context.ui.TextEngine());
    }
    // Tested after the layout step, so Layout() is up to date even for invisible text.
    // Tag-coloured glyphs are skipped as well.
    if (color.a <= 0) return;
    // Whole pixels keep the glyph bitmaps 1:1.
    const Vector2 origin{std::round(context.pixelRect.x), std::round(context.pixelRect.y)};
    for (const TextLib::GlyphQuad& g : _layout.quads) {
        DrawQuad q;
        q.rect = {origin.x + g.rect.x0 * k, origin.y + g.rect.y0 * k, g.rect.Width() * k,
                  g.rect.Height() * k};
        q.uv = {g.uv.x0, g.uv.y0, g.uv.Width(), g.uv.Height()};
        q.source = QuadSource::GlyphPage;
        q.texture = static_cast<uint32_t>(g.page);
        const auto index = static_cast<size_t>(std::max(0, g.textIndex));
        if (index < _tagColoured.size() && _tagColoured[index]) {
            // A tag colour has had neither tint nor alpha applied, while the plain colour already
            // includes both.
            q.color = Multiply(g.color, tint);
            q.color.a *= alpha;
        } else {
            q.color = color;
        }
        q.clip = context.clip;
        context.out.quads.push_back(q);
    }
}

}  // namespace Engine::UI
