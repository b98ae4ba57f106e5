/*
 * Keeps one fixed table of layer names, created on first use, in which a layer's index is its slot
 * and also its bit in a mask.
 */
#include "engine/core/Layers.h"

#include <array>

namespace Engine::Layers {
namespace {
std::array<std::string, Count>& Table() {
    static std::array<std::string, Count> table = [] {
        std::array<std::string, Count> t;
        t[0] = "Default";
        return t;
    }();
    return table;
}
}  // namespace

int Index(std::string_view name) {
    // An unnamed slot holds empty text, so without this test an empty name would match the first
    // such slot, slot 1 at the start.
    if (name.empty()) return -1;
    for (int i = 0; i < Count; ++i)
        if (Table()[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Name(int index) {
    static const std::string none;
    return index >= 0 && index < Count ? Table()[static_cast<size_t>(index)] : none;
}

void SetName(int index, std::string name) {
    if (index >= 0 && index < Count) Table()[static_cast<size_t>(index)] = std::move(name);
}

unsigned Mask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names)
        if (int i = Index(n); i >= 0) mask |= 1u << i;
    return mask;
}

}  // namespace Engine::Layers
