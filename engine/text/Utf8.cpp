/*
 * Converts between UTF-8 bytes and code points. Decoding takes a lead byte, gathers its
 * continuation bytes and checks the value once the sequence is complete; encoding picks one to
 * four bytes by the size of the value. Both put ReplacementCharacter where input can't be
 * represented, so callers get text back and no error.
 */
#include "engine/text/Utf8.h"

namespace Engine::Text {

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound and the string
    // does not regrow.
    out.reserve(utf8.size());
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int length = 0;
        char32_t c = 0;
        // Smallest value that needs this many bytes. It exposes overlong forms: C0 80 decodes to
        // 0, below 0x80, and is replaced.
        char32_t minimum = 0;
        if ((b0 & 0xE0) == 0xC0) {
            length = 2, c = b0 & 0x1F, minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3, c = b0 & 0x0F, minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4, c = b0 & 0x07, minimum = 0x10000;
        } else {
            out.push_back(ReplacementCharacter);
            ++i;
            continue;
        }
        int k = 1;
        for (; k < length && i + k < n; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + k]);
            if ((b & 0xC0) != 0x80) break;
            c = (c << 6) | (b & 0x3F);
        }
        if (k < length) {
            // Truncated: replace what was read and resume at the byte that broke the sequence.
            out.push_back(ReplacementCharacter);
            // k counts the lead byte too, so the loop moves on by at least one. E2 82 41 stops
            // with k = 2 and then reads 41 as 'A'.
            i += k;
            continue;
        }
        const bool valid = c >= minimum && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        out.push_back(valid ? c : ReplacementCharacter);
        i += length;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Substituting first lets U+FFFD take the ordinary three-byte branch below.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = ReplacementCharacter;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 gives C3 here and A9 on the next line.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

}  // namespace Engine::Text
