/*
 * Holds the layer names and a 32-by-32 bit matrix of colliding pairs, one mask per row.
 * SetCollision writes each pair into both rows, so a lookup or a returned mask needs just one row.
 * Layer numbers passed in are range-checked before they index an array.
 */
#include "engine/physics/Layers.h"

#include <bit>

#include "engine/core/Log.h"

namespace Engine::Physics {

namespace {
// Name returns a reference, so a bad index needs a string that outlives the call.
const std::string EmptyName;
}

LayerTable::LayerTable() {
    _names[0] = "Default";
    _rows.fill(AllLayers);
}

bool LayerTable::SetName(int layer, std::string_view name) {
    if (!IsValid(layer)) {
        Log::Error("Physics: layer index {} is out of range 0..{} (naming it '{}')", layer, LayerCount - 1,
                   name);
        return false;
    }
    if (!name.empty()) {
        const int existing = Index(name);
        // A layer may be given the name it already has; only another layer's name is refused.
        if (existing >= 0 && existing != layer) {
            Log::Error("Physics: layer name '{}' is already used by layer {}", name, existing);
            return false;
        }
    }
    _names[size_t(layer)] = std::string(name);
    return true;
}

const std::string& LayerTable::Name(int layer) const {
    return IsValid(layer) ? _names[size_t(layer)] : EmptyName;
}

int LayerTable::Index(std::string_view name) const {
    // Unnamed slots hold empty strings, so without this an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    for (int i = 0; i < LayerCount; ++i)
        if (_names[size_t(i)] == name) return i;
    return -1;
}

LayerMask LayerTable::Mask(std::initializer_list<std::string_view> names) const {
    LayerMask mask = 0;
    for (std::string_view name : names) {
        const int index = Index(name);
        if (index < 0)
            Log::Warning("Physics: unknown layer '{}' left out of a mask", name);
        else
            mask |= LayerBit(index);
    }
    return mask;
}

void LayerTable::SetCollision(int a, int b, bool collide) {
    if (!IsValid(a) || !IsValid(b)) {
        Log::Error("Physics: layer pair ({}, {}) is out of range 0..{}", a, b, LayerCount - 1);
        return;
    }
    if (collide) {
        _rows[size_t(a)] |= LayerBit(b);
        _rows[size_t(b)] |= LayerBit(a);
    } else {
        _rows[size_t(a)] &= ~LayerBit(b);
        _rows[size_t(b)] &= ~LayerBit(a);
    }
}

bool LayerTable::Collide(int a, int b) const {
    if (!IsValid(a) || !IsValid(b)) return false;
    return (_rows[size_t(a)] & LayerBit(b)) != 0;
}

LayerMask LayerTable::CollisionMask(int layer) const {
    return IsValid(layer) ? _rows[size_t(layer)] : 0;
}

bool LayerTable::AnyCollide(LayerMask a, LayerMask b) const {
    while (a != 0) {
        // Visits just the set bits: for a = 0b0110 it tests row 1, the clearing step below leaves
        // 0b0100, then row 2 is tested and the loop ends.
        const int layer = std::countr_zero(a);
        if (_rows[size_t(layer)] & b) return true;
        a &= a - 1;
    }
    return false;
}

}  // namespace Engine::Physics
