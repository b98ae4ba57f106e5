#pragma once
// One place for game code to read the on-screen controls together with the real keyboard:
//
//     float h = Engine::Input::TouchControls::GetAxis("Horizontal");   // sticks and pads by axis name
//     if (Engine::Input::TouchControls::KeyWentDown(Engine::Input::Key::E)) Interact();
//
// Axes: the strongest reading (largest magnitude) among the enabled sticks and pads that have an axis of
// that name; zero when none has. Keys: the current world's keyboard merged with every enabled TouchButton
// of that key: held while any of them holds it, went down when one went down while none was already
// holding it, went up when one went up and none holds it now. Everything reads as of this frame.
#include "engine/input/Keys.h"

#include <string_view>

namespace Engine::Input {

class TouchControls {
public:
    static float GetAxis(std::string_view name);
    /// Whether any enabled control has an axis of that name.
    static bool HasAxis(std::string_view name);
    static bool KeyHeld(Key key);
    static bool KeyWentDown(Key key);
    static bool KeyWentUp(Key key);
};

}  // namespace Engine::Input
