#pragma once
// Connects the window to the game's layers: every window event feeds the input system and the interface's
// pointers, the interface is drawn over the cameras each frame, and losing focus pauses the sound.
#include "engine/core/World.h"
#include "engine/render/behaviours/RenderWorld.h"

namespace Game {

/// Installs the interface system sized to the display and wires the display's events. Works headless too
/// (no events arrive then; the interface still lays itself out and buttons can be pressed by scripts).
void ConnectInterface(Engine::World& world, Engine::Render::RenderWorld& display);

}  // namespace Game
