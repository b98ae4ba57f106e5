/*
 * Each adapter finds its touch widget on its own object, reads it once per frame and sends the
 * reading to its control path. The widget is looked up again while the reference is empty, so it
 * may be added later.
 */
#include "player/input/ScreenControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/input/touch/TouchControls.h"
#include "engine/input/touch/TouchJoystick.h"
#include "engine/input/touch/TouchPad.h"

ENGINE_REGISTER(MyCustomInput::ScreenJoystick) {}
ENGINE_REGISTER(MyCustomInput::ScreenJoystickPress) {}
ENGINE_REGISTER(MyCustomInput::ScreenTouchPad) {}

namespace MyCustomInput {

void ScreenJoystick::OnFrame() {
    if (!_joystick) _joystick = GetGameObject().GetBehaviour<Engine::Input::TouchJoystick>();
    // Zero is sent when there is no stick, so the control does not keep an old deflection.
    _input = {0, 0};
    if (const Engine::Input::TouchJoystick* stick = _joystick.Get()) _input = stick->Value();
    Send(_input);
}

void ScreenJoystickPress::OnFrame() {
    if (!_joystick) _joystick = GetGameObject().GetBehaviour<Engine::Input::TouchJoystick>();
    const Engine::Input::TouchJoystick* stick = _joystick.Get();
    // The press list may be empty, and taking its first entry is valid only after this check.
    const bool hasAxis = stick && !stick->pressAxes.empty();
    Send(hasAxis ? Engine::Input::TouchControls::GetAxis(stick->pressAxes.front()) : 0.0f);
}

void ScreenTouchPad::OnFrame() {
    if (!_touchPad) _touchPad = GetGameObject().GetBehaviour<Engine::Input::TouchPad>();
    // Cleared each frame, so a missing pad gives no movement instead of repeating the last swipe.
    _input = {0, 0};
    if (const Engine::Input::TouchPad* pad = _touchPad.Get()) _input = pad->Delta();
    Send(_input);
}

}  // namespace MyCustomInput
