#pragma once
// Adapters that republish the on-screen sticks and pads of their own object into a control of the input
// system each frame.
#include "player/input/VirtualInput.h"

namespace Engine::Input {
class TouchJoystick;
class TouchPad;
}  // namespace Engine::Input

namespace MyCustomInput {

/// The stick's two axes as one two-component value.
class ScreenJoystick : public VirtualInput {
    ENGINE_BEHAVIOUR(ScreenJoystick, VirtualInput)
public:
    void OnFrame() override;
    Engine::Vector2 Input() const { return _input; }

private:
    Engine::Ref<Engine::Input::TouchJoystick> _joystick;
    Engine::Vector2 _input{0, 0};
};

/// Whether the stick is held, read as the first axis of its press list.
class ScreenJoystickPress : public VirtualInput {
    ENGINE_BEHAVIOUR(ScreenJoystickPress, VirtualInput)
public:
    void OnFrame() override;

private:
    Engine::Ref<Engine::Input::TouchJoystick> _joystick;
};

/// The pad's swipe of the frame as one two-component value.
class ScreenTouchPad : public VirtualInput {
    ENGINE_BEHAVIOUR(ScreenTouchPad, VirtualInput)
public:
    void OnFrame() override;
    Engine::Vector2 Input() const { return _input; }

private:
    Engine::Ref<Engine::Input::TouchPad> _touchPad;
    Engine::Vector2 _input{0, 0};
};

}  // namespace MyCustomInput
