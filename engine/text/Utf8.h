#pragma once
// UTF-8 <-> code points. Broken input never fails: each bad byte becomes U+FFFD.
#include <string>
#include <string_view>

namespace Engine::Text {

inline constexpr char32_t ReplacementCharacter = U'\uFFFD';

/// Decodes UTF-8; invalid, overlong or truncated sequences and surrogates become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
/// Encodes code points; values that are not scalar values become U+FFFD.
std::string EncodeUtf8(std::u32string_view text);
/// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace Engine::Text
