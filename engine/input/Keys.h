#pragma once
// Device control identifiers: keyboard keys, mouse buttons, gamepad buttons and axes, and their names as
// written in control paths and data files (names compare case-insensitively).
#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine::Input {

/// Physical keys by position (a French keyboard's Z key is Key::W). The numbers are the USB keyboard usage
/// codes, which are also the scan codes the window layer delivers, so no translation table is needed.
enum class Key : uint16_t {
    Unknown = 0,
    A = 4,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit1 = 30,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Digit0,
    Enter = 40,
    Escape,
    Backspace,
    Tab,
    Space,
    Minus,
    Equals,
    LeftBracket,
    RightBracket,
    Backslash,
    Semicolon = 51,
    Quote,
    Backquote,
    Comma,
    Period,
    Slash,
    CapsLock,
    F1 = 58,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    PrintScreen = 70,
    ScrollLock,
    Pause,
    Insert,
    Home,
    PageUp,
    Delete,
    End,
    PageDown,
    RightArrow = 79,
    LeftArrow,
    DownArrow,
    UpArrow,
    NumLock = 83,
    NumpadDivide,
    NumpadMultiply,
    NumpadMinus,
    NumpadPlus,
    NumpadEnter,
    Numpad1 = 89,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    Numpad0,
    NumpadPeriod,
    LeftCtrl = 224,
    LeftShift,
    LeftAlt,
    LeftMeta,
    RightCtrl,
    RightShift,
    RightAlt,
    RightMeta,
    /// A phone's Back key (Android's system back, "AC Back" to the window layer).
    AppBack = 270,
};
/// Size of a table indexed by key code.
inline constexpr int KeyCodeCount = 512;

enum class MouseButton : uint8_t { Left, Right, Middle, Back, Forward };
inline constexpr int MouseButtonCount = 5;

/// Face buttons by position, so layouts with other labels bind the same way.
enum class GamepadButton : uint8_t {
    South,
    East,
    West,
    North,
    Select,
    Guide,
    Start,
    LeftStickPress,
    RightStickPress,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};
inline constexpr int GamepadButtonCount = 15;

enum class GamepadStick : uint8_t { Left, Right };
enum class GamepadTrigger : uint8_t { Left, Right };

/// "Space", "LeftShift", "A"... (empty for codes without a name).
std::string_view KeyName(Key key);
std::optional<Key> FindKey(std::string_view name);
std::string_view MouseButtonName(MouseButton button);
std::optional<MouseButton> FindMouseButton(std::string_view name);
std::string_view GamepadButtonName(GamepadButton button);
std::optional<GamepadButton> FindGamepadButton(std::string_view name);

/// ASCII case-insensitive comparison used for every name in control paths.
bool SameName(std::string_view a, std::string_view b);

}  // namespace Engine::Input
