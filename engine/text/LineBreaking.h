#pragma once
// Where a line may wrap: after spaces, after a hyphen inside a word, and between CJK characters
// (not before closing punctuation nor after opening punctuation).
#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine::Text {

/// Spaces that may hang past the end of a wrapped line and take no room there.
bool IsCollapsibleSpace(char32_t c);
/// Ideographs, kana and CJK punctuation: text that wraps between any two characters.
bool IsCjk(char32_t c);
/// result[i] is 1 when a line may start at text[i] (result[0] is always 0).
std::vector<uint8_t> BreakOpportunities(std::u32string_view text);

}  // namespace Engine::Text
