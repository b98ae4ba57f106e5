#pragma once
// The named layer table (32 layers). Layer 0 is "Default".
#include <string>
#include <string_view>

namespace Engine::Layers {

inline constexpr int Count = 32;

/// Index of a named layer, or -1.
int Index(std::string_view name);
/// Name of a layer ("" when unnamed).
const std::string& Name(int index);
void SetName(int index, std::string name);
/// Bit mask of the named layers; unknown names are ignored.
unsigned Mask(std::initializer_list<std::string_view> names);

}  // namespace Engine::Layers
