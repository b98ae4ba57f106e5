#pragma once
// Handles for everything the physics world owns: the engine's handle (engine/core/Handle.h), one alias per
// kind. A handle outlives its object safely: once the object is destroyed the world no longer recognises it.
#include "engine/core/Handle.h"

namespace Engine::Physics {

using BodyId = Handle<struct BodyTag>;
using ColliderId = Handle<struct ColliderTag>;
using CharacterId = Handle<struct CharacterTag>;
using JointId = Handle<struct JointTag>;

}  // namespace Engine::Physics
