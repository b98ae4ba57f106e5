#pragma once
// Engine behaviours that only scene and template files name: nothing in the program calls them, so the
// linker would leave their objects (and with them their self-registration) out of the static libraries.
// Boot asks for this list once, which keeps them in; a type missing here shows up as "unknown behaviour
// type" when a scene names it.
#include "engine/core/TypeInfo.h"

#include <vector>

namespace Game {

const std::vector<const Engine::TypeInfo*>& SceneOnlyTypes();

}  // namespace Game
