#include "engine/ui/Text.h"

#include "engine/core/ReflectImpl.h"
#include "engine/text/RichText.h"
#include "engine/text/TextSystem.h"
#include "engine/text/UpperCase.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

ENGINE_ENUM(Engine::UI::TextAlign, {{"Start", 0}, {"Left", 1}, {"Center", 2}, {"Right", 3}})
ENGINE_ENUM(Engine::UI::TextVerticalAlign, {{"Top", 0}, {"Middle", 1}, {"Bottom", 2}})
ENGINE_ENUM(Engine::UI::TextDirection, {{"Auto", 0}, {"LeftToRight", 1}, {"RightToLeft", 2}})

ENGINE_REGISTER(Engine::UI::Text) {
    using T = Engine::UI::Text;
    t.Field("text", &T::text);
    t.Field("fontSize", &T::fontSize);
    t.Field("align", &T::align);
    t.Field("verticalAlign", &T::verticalAlign);
    t.Field("wrap", &T::wrap);
    t.Field("shrinkToFit", &T::shrinkToFit);
    t.Field("minFontSize", &T::minFontSize);
    t.Field("upperCase", &T::upperCase);
    t.Field("richText", &T::richText);
    t.Field("bold", &T::bold);
    t.Field("lineSpacing", &T::lineSpacing);
    t.Field("direction", &T::direction);
    t.Field("language", &T::language);
    t.Method("SetText", &T::SetText);
}

namespace Engine::UI {

namespace TextLib = ::Engine::Text;

void Text::Relayout(const Key& key, UiSystem& ui) {
    TextLib::TextSystem& engine = ui.TextEngine();
    TextLib::StyledText styled = TextLib::ParseRichText(key.text, key.richText);
    if (key.upperCase) styled.text = TextLib::ToUpperInvariant(styled.text);
    engine.Fonts().AddFallbacksCovering(styled.text);

    TextLib::LayoutSettings s;
    s.fontSize = key.fontSize * key.scale;
    s.lineSpacing = key.lineSpacing;
    s.box = key.box;
    s.wrap = key.wrap;
    switch (key.align) {
        case TextAlign::Start:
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
    switch (key.verticalAlign) {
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
    switch (key.direction) {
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
    s.overflow = key.shrinkToFit ? TextLib::Overflow::Shrink : TextLib::Overflow::Overflow;
    s.minSize = std::min(key.minFontSize, key.fontSize) * key.scale;
    s.maxSize = key.fontSize * key.scale;
    s.richText = key.richText;
    s.bold = key.bold;
    s.color = {1, 1, 1, 1};
    s.language = key.language;

    _layout = TextLib::LayoutText(engine.Fonts(), &engine.Glyphs(), styled, s);
    if (key.align == TextAlign::Start && !_layout.lines.empty() && _layout.lines.front().rightToLeft) {
        s.horizontal = TextLib::HorizontalAlign::Right;
        _layout = TextLib::LayoutText(engine.Fonts(), &engine.Glyphs(), styled, s);
    }
    _tagColoured.assign(styled.text.size(), false);
    for (size_t i = 0; i < styled.text.size(); ++i)
        _tagColoured[i] = styled.StyleAt(i).hasColor;
    _key = key;
    _hasLayout = true;
    ++_layoutCount;
}

void Text::Draw(DrawContext& context) {
    const float actual = context.pixelsPerUnit.y;
    if (text.empty() || !(actual > 0) || context.pixelRect.width <= 0) return;
    // World labels change size every frame as they move; lay them out at quarter-octave steps and scale.
    float scale = actual;
    if (context.worldSpace) scale = std::exp2(std::round(std::log2(actual) * 4.0f) / 4.0f);
    const float k = actual / scale;

    Key key;
    key.text = text;
    key.fontSize = fontSize;
    key.minFontSize = minFontSize;
    key.lineSpacing = lineSpacing;
    key.scale = scale;
    key.box = context.pixelRect.Size() / k;
    key.align = align;
    key.verticalAlign = verticalAlign;
    key.direction = direction;
    key.wrap = wrap;
    key.shrinkToFit = shrinkToFit;
    key.upperCase = upperCase;
    key.richText = richText;
    key.bold = bold;
    key.language = language;
    if (!_hasLayout || !(key == _key)) Relayout(key, context.ui);

    const Color base = FinalColor(context.alpha);
    if (base.a <= 0) return;
    // Whole pixels keep the glyph bitmaps 1:1.
    const Vector2 origin{std::round(context.pixelRect.x), std::round(context.pixelRect.y)};
    for (const TextLib::GlyphQuad& g : _layout.quads) {
        DrawQuad q;
        q.rect = {origin.x + g.rect.x0 * k, origin.y + g.rect.y0 * k, g.rect.Width() * k,
                  g.rect.Height() * k};
        q.uv = {g.uv.x0, g.uv.y0, g.uv.Width(), g.uv.Height()};
        q.source = QuadSource::GlyphPage;
        q.texture = static_cast<uint32_t>(g.page);
        const bool tagged = g.textIndex >= 0 && static_cast<size_t>(g.textIndex) < _tagColoured.size() &&
                            _tagColoured[static_cast<size_t>(g.textIndex)];
        if (tagged) {
            q.color = Multiply(g.color, Tint());
            q.color.a *= color.a * context.alpha;
        } else {
            q.color = base;
        }
        q.clip = context.clip;
        context.out.quads.push_back(q);
    }
}

}  // namespace Engine::UI
