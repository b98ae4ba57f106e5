#pragma once
// Typed handles to renderer resources: the engine's handle (engine/core/Handle.h), one alias per kind. A
// handle kept after its resource was destroyed is recognised as stale instead of reaching a reused slot.
#include "engine/core/Handle.h"

namespace Engine::Render {

using MeshHandle = Handle<struct MeshTag>;
using TextureHandle = Handle<struct TextureTag>;
using ShaderHandle = Handle<struct ShaderTag>;

}  // namespace Engine::Render
