#pragma once
// The text module in one object: the fonts, the glyph cache with its atlas, and layout of UTF-8 strings.
//
//   Engine::Text::TextSystem text;          // system fallback chain loaded
//   LayoutSettings s; s.fontSize = 36; s.box = {200, 50}; s.horizontal = HorizontalAlign::Center;
//   TextLayout layout = text.Layout("<b>关卡3</b>", s);
//   for (const GlyphQuad& q : layout.quads) ...   // draw from text.Atlas().Page(q.page)
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/TextLayout.h"

#include <string_view>

namespace Engine::Text {

struct TextSystemOptions {
    bool defaultFallbacks = true;   // load the installed system families into the fallback chain
    bool discoverFallbacks = true;  // characters the chain lacks pull in an installed face that has them
    int atlasPageSize = 1024;
    int atlasPadding = 1;
};

class TextSystem {
public:
    TextSystem() : TextSystem(TextSystemOptions{}) {}
    explicit TextSystem(const TextSystemOptions& options);

    /// Lays out UTF-8 text (tags parsed when settings.richText) and builds its quads.
    TextLayout Layout(std::string_view utf8, const LayoutSettings& settings);
    /// The same lines and size as Layout, without rasterising or building quads.
    TextLayout Measure(std::string_view utf8, const LayoutSettings& settings);

    FontLibrary& Fonts() { return _fonts; }
    const FontLibrary& Fonts() const { return _fonts; }
    GlyphCache& Glyphs() { return _glyphs; }
    const GlyphAtlas& Atlas() const { return _glyphs.Atlas(); }
    /// After uploading a page's dirty rectangle.
    void MarkUploaded(int page) { _glyphs.Atlas().ClearDirty(page); }

private:
    StyledText Prepare(std::string_view utf8, const LayoutSettings& settings);

    FontLibrary _fonts;
    GlyphCache _glyphs;
    bool _discoverFallbacks = true;
};

}  // namespace Engine::Text
