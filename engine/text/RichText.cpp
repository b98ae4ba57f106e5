/*
 * Turns a UI string into visible characters plus one style index for each. Both entry points cut
 * the input to the cap and hand it to Parse, which tries the text between a '<' and the next '>'
 * as a tag and feeds a valid one to a StyleStack, whose current state then becomes an entry in the
 * style table. A candidate that fails at any step is copied as ordinary text, starting with its
 * '<'.
 */
#include "engine/text/RichText.h"

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace Engine::Text {
namespace {

// Bounds the scan at each '<', so text full of them still parses in linear time. The '>' must be
// among the 48 characters after the '<', which leaves at most 47 for the tag's body.
constexpr size_t kMaxTagLength = 48;

enum class TagKind { Bold, Color, Size };

struct Tag {
    TagKind kind = TagKind::Bold;
    bool closing = false;
    Color color;
    float size = 0;
};

int HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
    return -1;
}

// The length test comes first, so the reads of s[0] and of the digit pairs stay in range. Alpha
// keeps its 1 when six digits are given: #FF8000 becomes 1, 128/255, 0, 1.
std::optional<Color> ParseHexColor(std::u32string_view s) {
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s[0] != U'#') return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = HexDigit(s[i]);
        const int lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<float> ParseSize(std::u32string_view s) {
    std::string ascii;
    for (char32_t c : s) {
        if (c > 0x7F) return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    float value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // The whole string has to be consumed, so "24px" is refused, as is an empty one.
    if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
    // The negated form makes NaN, which from_chars accepts, fail as well; infinity fails the upper
    // bound.
    if (!(value > 0 && value <= 1000)) return std::nullopt;
    return value;
}

// `body` is what lies between '<' and '>'.
std::optional<Tag> ParseTag(std::u32string_view body) {
    auto make = [](TagKind kind, bool closing) {
        Tag tag;
        tag.kind = kind;
        tag.closing = closing;
        return tag;
    };
    if (body == U"b") return make(TagKind::Bold, false);
    if (body == U"/b") return make(TagKind::Bold, true);
    if (body == U"/color") return make(TagKind::Color, true);
    if (body == U"/size") return make(TagKind::Size, true);
    constexpr std::u32string_view colorPrefix = U"color=";
    constexpr std::u32string_view sizePrefix = U"size=";
    if (body.starts_with(colorPrefix)) {
        if (auto color = ParseHexColor(body.substr(colorPrefix.size()))) {
            Tag tag = make(TagKind::Color, false);
            tag.color = *color;
            return tag;
        }
        return std::nullopt;
    }
    if (body.starts_with(sizePrefix)) {
        if (auto size = ParseSize(body.substr(sizePrefix.size()))) {
            Tag tag = make(TagKind::Size, false);
            tag.size = *size;
            return tag;
        }
    }
    return std::nullopt;
}

// Open tags, kept apart by kind: bold as a depth, colours and sizes as stacks whose top applies.
// Closing one kind leaves the others alone, so bold may close before a size that was opened inside
// it.
class StyleStack {
public:
    // Applies a tag; false when it cannot apply (a closing tag with nothing open).
    bool Apply(const Tag& tag) {
        switch (tag.kind) {
            case TagKind::Bold:
                if (!tag.closing) return ++_boldDepth, true;
                if (_boldDepth == 0) return false;
                return --_boldDepth, true;
            case TagKind::Color:
                if (!tag.closing) return _colors.push_back(tag.color), true;
                if (_colors.empty()) return false;
                return _colors.pop_back(), true;
            case TagKind::Size:
                if (!tag.closing) return _sizes.push_back(tag.size), true;
                if (_sizes.empty()) return false;
                return _sizes.pop_back(), true;
        }
        return false;
    }

    TextStyle Current() const {
        TextStyle style;
        style.bold = _boldDepth > 0;
        style.hasColor = !_colors.empty();
        if (style.hasColor) style.color = _colors.back();
        if (!_sizes.empty()) style.size = _sizes.back();
        return style;
    }

private:
    int _boldDepth = 0;
    std::vector<Color> _colors;
    std::vector<float> _sizes;
};

// Equal styles share one entry, so text after a closing tag goes back to the earlier index, 0 for
// plain. The search is linear in the number of distinct styles.
uint16_t StyleIndex(std::vector<TextStyle>& styles, const TextStyle& style) {
    const auto it = std::find(styles.begin(), styles.end(), style);
    if (it != styles.end()) return static_cast<uint16_t>(it - styles.begin());
    styles.push_back(style);
    return static_cast<uint16_t>(styles.size() - 1);
}

void WarnCut(size_t length, const char* unit, std::u32string_view text) {
    Log::Warning("Text: {} {} long, only the first {} characters are shown (\"{}...\")", length, unit,
                 kMaxTextCharacters, EncodeUtf8(text.substr(0, std::min<size_t>(text.size(), 24))));
}

StyledText Parse(std::u32string_view text, bool parseTags) {
    StyledText out;
    out.styles.push_back(TextStyle{});
    out.text.reserve(text.size());
    out.styleOf.reserve(text.size());
    StyleStack stack;
    uint16_t current = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (parseTags && text[i] == U'<') {
            const size_t limit = std::min(text.size(), i + 1 + kMaxTagLength);
            size_t close = i + 1;
            // Stops at another '<' too, so a lone '<' does not swallow a tag that follows it.
            while (close < limit && text[close] != U'>' && text[close] != U'<')
                ++close;
            if (close < limit && text[close] == U'>') {
                // In the test below Apply comes last because it changes the stack; a tag refused
                // by the cap must leave no trace there.
                const auto tag = ParseTag(text.substr(i + 1, close - i - 1));
                // Styles are capped at what a 16-bit index holds; past that, tags become text.
                if (tag && out.styles.size() < 0xFFFF && stack.Apply(*tag)) {
                    current = StyleIndex(out.styles, stack.Current());
                    i = close + 1;
                    continue;
                }
            }
        }
        out.text.push_back(text[i]);
        out.styleOf.push_back(current);
        ++i;
    }
    return out;
}

}  // namespace

StyledText ParseRichText(std::u32string_view text, bool parseTags) {
    // The cut comes before parsing, so a tag that loses its '>' to it stays in the text.
    if (text.size() > kMaxTextCharacters) {
        WarnCut(text.size(), "characters", text);
        text = text.substr(0, kMaxTextCharacters);
    }
    return Parse(text, parseTags);
}

StyledText ParseRichText(std::string_view utf8, bool parseTags) {
    // Decode no more than the cap can use: a character takes at most four bytes.
    const size_t bytes = std::min(utf8.size(), 4 * kMaxTextCharacters);
    // The byte cut may split a character. In well-formed text at least 65536 whole characters come
    // before the split one, so the resize below drops what is left of it.
    std::u32string text = DecodeUtf8(utf8.substr(0, bytes));
    if (bytes < utf8.size() || text.size() > kMaxTextCharacters) {
        WarnCut(utf8.size(), "bytes", text);
        text.resize(std::min(text.size(), kMaxTextCharacters));
    }
    return Parse(text, parseTags);
}

}  // namespace Engine::Text
