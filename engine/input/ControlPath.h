#pragma once
// Control paths name one control of one device kind: "<Keyboard>/space", "<Mouse>/delta",
// "<Gamepad>/leftStick", "<Gamepad>/leftStick/x", "<Touch>/fireButton".
//
// Two-dimensional controls (sticks, the d-pad, mouse position/delta/scroll and virtual controls) may be
// narrowed to one component: /x, /y, or a half axis /up, /down, /left, /right (0..1 each).
// "<Gamepad>" means any connected gamepad. Devices "<Touch>" and "<Virtual>" hold virtual controls: any name
// works, and whatever code writes into that name is what its bindings read.
#include "engine/core/Math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Input {

enum class DeviceKind : uint8_t { Keyboard, Mouse, Gamepad, Virtual };

enum class Component : uint8_t { Whole, X, Y, Up, Down, Left, Right };

// Control indices beyond the button enumerations.
namespace Controls {
inline constexpr uint16_t MousePosition = 5;
inline constexpr uint16_t MouseDelta = 6;
inline constexpr uint16_t MouseScroll = 7;
inline constexpr uint16_t GamepadLeftStick = 15;
inline constexpr uint16_t GamepadRightStick = 16;
inline constexpr uint16_t GamepadLeftTrigger = 17;
inline constexpr uint16_t GamepadRightTrigger = 18;
inline constexpr uint16_t GamepadDpad = 19;
}  // namespace Controls

struct ControlPath {
    DeviceKind device = DeviceKind::Keyboard;
    /// Key code, button or axis index (see Controls); for virtual controls the input system's slot.
    uint16_t control = 0;
    Component component = Component::Whole;
    /// Virtual controls only: the control's name without the component, lower-cased ("<touch>/leftstick").
    std::string virtualName;
};

/// Parses a control path; nothing, with `error` set to the reason, when it names no control.
std::optional<ControlPath> ParseControlPath(std::string_view text, std::string* error = nullptr);

/// Narrows a control's value to one component, returned in x.
Vector2 SelectComponent(Vector2 value, Component component);

}  // namespace Engine::Input
