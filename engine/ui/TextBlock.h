#pragma once
// A block of text laid out by the text module and drawn as glyph quads: the shared core of Text labels and
// overlay labels. The layout is kept and redone only when the settings, the box or the on-screen pixel size
// change; a colour change only recolours the quads.
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

#include <string>
#include <vector>

namespace Engine::Text {
class TextSystem;
}

namespace Engine::UI {

/// Start is the paragraph's own start: left for left-to-right text, right for Arabic and other
/// right-to-left text.
enum class TextAlign { Start, Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };
enum class TextDirection { Auto, LeftToRight, RightToLeft };

struct TextSettings {
    std::string text;
    float fontSize = 32;  // local units; times the pixel scale on screen
    TextAlign align = TextAlign::Start;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    bool wrap = true;
    bool shrinkToFit = false;  // shrink down to minFontSize until it fits
    float minFontSize = 10;
    bool upperCase = false;
    bool richText = true;
    bool bold = false;
    float lineSpacing = 1;
    TextDirection direction = TextDirection::Auto;
    std::string language;  // BCP 47; empty: none
    friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

class TextBlock {
public:
    /// Appends the glyph quads of `settings` laid out in the context's rectangle. Plain text gets `color`
    /// (final: tint and alpha applied); text coloured by tags gets its tag colour times `tint`, with its
    /// alpha times `alpha`.
    void Draw(const TextSettings& settings, DrawContext& context, Color color, Color tint, float alpha);

    /// The last layout (pixels, relative to the rectangle's top-left), null before the first draw.
    const ::Engine::Text::TextLayout* Layout() const { return _hasLayout ? &_layout : nullptr; }
    int LayoutCount() const { return _layoutCount; }

private:
    void Relayout(::Engine::Text::TextSystem& engine);

    TextSettings _settings;
    float _scale = 0;
    Vector2 _box{0, 0};
    ::Engine::Text::TextLayout _layout;
    std::vector<bool> _tagColoured;  // per character: coloured by a <color> tag
    bool _hasLayout = false;
    int _layoutCount = 0;
};

}  // namespace Engine::UI
