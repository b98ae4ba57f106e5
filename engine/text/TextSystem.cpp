/*
 * Joins parsing, fallback fonts and layout: both public calls go through Prepare, and only Layout
 * hands over the glyph cache.
 */
#include "engine/text/TextSystem.h"

namespace Engine::Text {

TextSystem::TextSystem(const TextSystemOptions& options)
    : _glyphs(options.atlasPageSize, options.atlasPadding), _discoverFallbacks(options.discoverFallbacks) {
    if (options.defaultFallbacks) _fonts.AddDefaultFallbacks();
}

StyledText TextSystem::Prepare(std::string_view utf8, const LayoutSettings& settings) {
    StyledText styled = ParseRichText(utf8, settings.richText);
    // Must come after parsing, so tag characters pull in no faces, and before shaping, which picks
    // faces from the extended chain.
    if (_discoverFallbacks) _fonts.AddFallbacksCovering(styled.text);
    return styled;
}

TextLayout TextSystem::Layout(std::string_view utf8, const LayoutSettings& settings) {
    return LayoutText(_fonts, &_glyphs, Prepare(utf8, settings), settings);
}

TextLayout TextSystem::Measure(std::string_view utf8, const LayoutSettings& settings) {
    return LayoutText(_fonts, nullptr, Prepare(utf8, settings), settings);
}

}  // namespace Engine::Text
