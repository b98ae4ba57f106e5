/*
 * Registers the label's fields for authoring and passes them to a TextBlock, which does the layout
 * and drawing. Draw takes a fresh snapshot through Settings on each call, so plain writes to the
 * fields are picked up without any change notice.
 */
#include "engine/ui/Text.h"

#include "engine/core/ReflectImpl.h"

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

// A new layout field must be copied here too: TextBlock sees only this struct and compares it with
// the previous one to decide on a new layout.
TextSettings Text::Settings() const {
    TextSettings s;
    s.text = text;
    s.fontSize = fontSize;
    s.align = align;
    s.verticalAlign = verticalAlign;
    s.wrap = wrap;
    s.shrinkToFit = shrinkToFit;
    s.minFontSize = minFontSize;
    s.upperCase = upperCase;
    s.richText = richText;
    s.bold = bold;
    s.lineSpacing = lineSpacing;
    s.direction = direction;
    s.language = language;
    return s;
}

void Text::Draw(DrawContext& context) {
    // Plain glyphs use the final colour; tag-coloured ones need tint and alpha separately.
    _block.Draw(Settings(), context, FinalColor(context.alpha), Tint(), color.a * context.alpha);
}

}  // namespace Engine::UI
