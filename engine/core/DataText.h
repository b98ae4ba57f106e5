#pragma once
// Reading authored JSON without surprises: every access here checks the value's type and range first, so a
// broken or hostile file becomes one error line and never an exception, a wrapped number or a deep
// recursion.
//
// Nesting limits (deeper files are refused before anything is built):
//   - brackets: arrays and objects inside each other at most kMaxDataNesting (128) levels deep, in any
//     data file (scenes, templates, data assets, the project file, input assets);
//   - objects: a scene or template object tree at most kMaxObjectDepth (50) levels deep; copying a
//     deeper tree (instantiation) is refused too.
// Our readers, copies and dumps recurse once per level; the real assets use about a dozen.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Engine {

using Json = nlohmann::json;
struct LoadContext;

inline constexpr int kMaxDataNesting = 128;
inline constexpr int kMaxObjectDepth = 50;

/// Parses one authored file. Refuses text nested deeper than kMaxDataNesting and text that is not JSON,
/// with the reason in `ctx` (the parser's own position of the fault included).
std::optional<Json> ParseDataText(std::string_view text, LoadContext& ctx);

namespace Data {

/// How deep arrays and objects nest in `text`, counting brackets outside strings; stops counting past
/// `stopAbove` (so a huge file costs one pass at most).
int BracketDepth(std::string_view text, int stopAbove);

/// The text a value holds, or null when it holds something else.
inline const std::string* Text(const Json& j) {
    return j.get_ptr<const std::string*>();
}

/// A whole number that fits T exactly (no wrapping of wide or negative values into narrower types).
template <class T>
bool ReadInteger(const Json& j, T& out) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (!std::in_range<T>(u)) return false;
        out = static_cast<T>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto s = j.get<std::int64_t>();
        if (!std::in_range<T>(s)) return false;
        out = static_cast<T>(s);
        return true;
    }
    return false;
}

/// A finite number representable as T (JSON numbers are doubles; 1e300 does not fit a float).
template <class T>
bool ReadReal(const Json& j, T& out) {
    static_assert(std::is_floating_point_v<T>);
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(d);
    return true;
}

}  // namespace Data
}  // namespace Engine
