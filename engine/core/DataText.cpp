#include "engine/core/DataText.h"

#include "engine/core/ReflectImpl.h"

namespace Engine {

namespace Data {

int BracketDepth(std::string_view text, int stopAbove) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > stopAbove) break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace Data

std::optional<Json> ParseDataText(std::string_view text, LoadContext& ctx) {
    // The parser itself does not recurse, but whatever copies, dumps or walks the result does.
    if (Data::BracketDepth(text, kMaxDataNesting) > kMaxDataNesting) {
        ctx.Fail(fmt::format("nested deeper than {} levels", kMaxDataNesting));
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 2, column 5: ..." without the prefix.
        std::string_view why = e.what();
        if (const size_t close = why.find("] "); close != std::string_view::npos)
            why.remove_prefix(close + 2);
        ctx.Fail(fmt::format("not valid JSON: {}", why));
        return std::nullopt;
    }
}

}  // namespace Engine
