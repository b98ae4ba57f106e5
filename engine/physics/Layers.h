#pragma once
// Collision layers: 32 named slots and a symmetric table saying which layer pairs collide.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine::Physics {

/// One bit per layer; bit i set means layer i is included.
using LayerMask = uint32_t;
inline constexpr LayerMask AllLayers = 0xFFFFFFFFu;
inline constexpr int LayerCount = 32;

constexpr LayerMask LayerBit(int layer) {
    return layer >= 0 && layer < LayerCount ? (1u << layer) : 0u;
}

class LayerTable {
public:
    /// Layer 0 is named "Default"; every pair collides.
    LayerTable();

    /// Names a layer (empty name clears it). Fails with a log line for a bad index or a name taken by
    /// another layer.
    bool SetName(int layer, std::string_view name);
    /// Name of a layer; empty for an unnamed layer or a bad index.
    const std::string& Name(int layer) const;
    /// Index of a named layer, or -1.
    int Index(std::string_view name) const;
    /// Mask of the named layers; unknown names are logged and left out.
    LayerMask Mask(std::initializer_list<std::string_view> names) const;

    /// Sets whether layers a and b collide (symmetric; a == b is allowed).
    void SetCollision(int a, int b, bool collide);
    bool Collide(int a, int b) const;
    /// Layers that collide with `layer`.
    LayerMask CollisionMask(int layer) const;
    /// True when some layer of `a` collides with some layer of `b`.
    bool AnyCollide(LayerMask a, LayerMask b) const;

    static bool IsValid(int layer) { return layer >= 0 && layer < LayerCount; }

private:
    std::array<std::string, LayerCount> _names;
    std::array<LayerMask, LayerCount> _rows;
};

}  // namespace Engine::Physics
