#pragma once
// A text label laid out by the text module: plain or rich (<b>, <color=#..>, <size=..>), wrapped or on one
// line, shrunk to fit when asked, upper-cased when asked, in every script the fonts cover. Glyphs are
// rasterised at the size they appear on screen and drawn 1:1 from the glyph atlas.
//
// The layout is cached: it is redone only when the text, a setting or the on-screen size changes; colour and
// alpha changes only recolour the quads.
#include "engine/ui/Graphic.h"
#include "engine/ui/TextBlock.h"

#include <string>

namespace Engine::UI {

class Text : public Graphic {
    ENGINE_BEHAVIOUR(Text, Graphic)
public:
    Text() { receivesPointers = false; }

    std::string text;
    float fontSize = 32;  // canvas units
    TextAlign align = TextAlign::Start;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    bool wrap = true;
    /// Shrink (down to minFontSize) until the text fits its rectangle.
    bool shrinkToFit = false;
    float minFontSize = 10;
    bool upperCase = false;
    bool richText = true;
    bool bold = false;
    float lineSpacing = 1;
    TextDirection direction = TextDirection::Auto;
    /// BCP 47 language for shaping ("ar", "tr", "zh"); empty: none.
    std::string language;

    void SetText(std::string value) { text = std::move(value); }
    TextSettings Settings() const;

    void Draw(DrawContext& context) override;

    /// The layout of the last draw (pixels, relative to the rectangle's top-left), null before the first.
    const ::Engine::Text::TextLayout* Layout() const { return _block.Layout(); }
    /// How many times the text was laid out.
    int LayoutCount() const { return _block.LayoutCount(); }

private:
    TextBlock _block;
};

}  // namespace Engine::UI
