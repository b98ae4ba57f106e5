#pragma once
// A text label laid out by the text module: plain or rich (<b>, <color=#..>, <size=..>), wrapped or on one
// line, shrunk to fit when asked, upper-cased when asked, in every script the fonts cover. Glyphs are
// rasterised at the size they appear on screen and drawn 1:1 from the glyph atlas.
//
// The layout is cached: it is redone only when the text, a setting or the on-screen size changes; colour and
// alpha changes only recolour the quads.
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace Engine::UI {

/// Start is the paragraph's own start: left for left-to-right text, right for Arabic and other
/// right-to-left text.
enum class TextAlign { Start, Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };
enum class TextDirection { Auto, LeftToRight, RightToLeft };

class Text : public Graphic {
    ENGINE_BEHAVIOUR(Text, Graphic)
public:
    Text() { raycastTarget = false; }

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

    void Draw(DrawContext& context) override;

    /// The layout of the last draw (pixels, relative to the rectangle's top-left), null before the first.
    const ::Engine::Text::TextLayout* Layout() const { return _hasLayout ? &_layout : nullptr; }
    /// How many times the text was laid out.
    int LayoutCount() const { return _layoutCount; }

private:
    struct Key {
        std::string text;
        float fontSize = 0, minFontSize = 0, lineSpacing = 0, scale = 0;
        Vector2 box{0, 0};
        TextAlign align{};
        TextVerticalAlign verticalAlign{};
        TextDirection direction{};
        bool wrap = false, shrinkToFit = false, upperCase = false, richText = false, bold = false;
        std::string language;
        friend bool operator==(const Key&, const Key&) = default;
    };
    void Relayout(const Key& key, UiSystem& ui);

    Key _key;
    ::Engine::Text::TextLayout _layout;
    std::vector<bool> _tagColoured;  // per character: colour from a <color> tag
    bool _hasLayout = false;
    int _layoutCount = 0;
};

}  // namespace Engine::UI
