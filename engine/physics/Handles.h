#pragma once
// Generational handles for everything the physics world owns. A handle outlives its object safely:
// once the object is destroyed the world no longer recognises it.
#include <cstdint>
#include <functional>

namespace Engine::Physics {

template <class Tag>
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object

    constexpr bool IsNull() const { return generation == 0; }
    constexpr uint64_t Key() const { return (uint64_t(generation) << 32) | index; }
    friend constexpr bool operator==(const Handle&, const Handle&) = default;
};

using BodyId = Handle<struct BodyTag>;
using ColliderId = Handle<struct ColliderTag>;
using CharacterId = Handle<struct CharacterTag>;
using JointId = Handle<struct JointTag>;

}  // namespace Engine::Physics

template <class Tag>
struct std::hash<Engine::Physics::Handle<Tag>> {
    size_t operator()(const Engine::Physics::Handle<Tag>& h) const noexcept {
        return std::hash<uint64_t>()(h.Key());
    }
};
