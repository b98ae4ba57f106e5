#pragma once
// The one handle shape of the engine: a slot index plus a 32-bit generation, typed by a tag so a body
// handle is never taken for a mesh handle. Generation 0 is never issued, so a default handle is null.
//
// A handle is a plain value that may outlive what it names; only the pool that issued it can tell whether
// it is still live (HandlePool::Contains, or the module's IsAlive / IsValid). Using a stale handle for
// anything but that question is a programmer error and asserts (see Assert.h).
//
//     using BodyId = Engine::Handle<struct BodyTag>;
#include <fmt/format.h>

#include <compare>
#include <cstdint>
#include <functional>

namespace Engine {

template <class Tag>
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: null, names nothing

    /// The one validity test of the handle itself: does it name anything at all?
    constexpr bool IsNull() const { return generation == 0; }

    /// Both parts in one number (0 for the null handle): for hashing, sort keys and ids that cross an
    /// interface as integers.
    constexpr uint64_t Key() const { return (uint64_t(generation) << 32) | index; }
    static constexpr Handle FromKey(uint64_t key) { return {uint32_t(key), uint32_t(key >> 32)}; }

    friend constexpr auto operator<=>(const Handle&, const Handle&) = default;
};

}  // namespace Engine

template <class Tag>
struct std::hash<Engine::Handle<Tag>> {
    size_t operator()(const Engine::Handle<Tag>& h) const noexcept { return std::hash<uint64_t>()(h.Key()); }
};

/// Written as index:generation, e.g. "3:1".
template <class Tag>
struct fmt::formatter<Engine::Handle<Tag>> : fmt::formatter<std::string_view> {
    template <class Context>
    auto format(const Engine::Handle<Tag>& h, Context& context) const {
        return fmt::format_to(context.out(), "{}:{}", h.index, h.generation);
    }
};
