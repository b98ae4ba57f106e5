#pragma once
// Upper-casing for labels, the same in every language: simple one-to-one mappings of Latin, Greek,
// Cyrillic and Armenian, so the text keeps its length. The Turkish letters follow the invariant rule:
// 'i' becomes 'I' and dotless 'ı' becomes 'I'; 'ß' and characters without a single upper-case
// counterpart stay as they are.
#include <string>
#include <string_view>

namespace Engine::Text {

char32_t ToUpperInvariant(char32_t c);
std::u32string ToUpperInvariant(std::u32string_view text);
/// UTF-8 in, UTF-8 out (broken bytes come out as U+FFFD).
std::string ToUpperInvariant(std::string_view utf8);

}  // namespace Engine::Text
