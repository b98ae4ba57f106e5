#include "engine/text/TextSystem.h"

namespace Engine::Text {

TextSystem::TextSystem(const TextSystemOptions& options)
    : _glyphs(options.atlasPageSize, options.atlasPadding) {
    if (options.defaultFallbacks) _fonts.AddDefaultFallbacks();
}

TextLayout TextSystem::Layout(std::string_view utf8, const LayoutSettings& settings) {
    return LayoutText(_fonts, &_glyphs, ParseRichText(utf8, settings.richText), settings);
}

TextLayout TextSystem::Measure(std::string_view utf8, const LayoutSettings& settings) const {
    return LayoutText(_fonts, nullptr, ParseRichText(utf8, settings.richText), settings);
}

}  // namespace Engine::Text
