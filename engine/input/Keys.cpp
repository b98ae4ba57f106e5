/*
 * Translates between control enum values and the names used in control paths and data files, by
 * linear scans over constant tables. Keys are stored as pairs because their codes have gaps, while
 * mouse and gamepad names are stored by position, so the enum value is the index. Text lookups
 * compare through SameName and return nullopt when nothing matches. The key table also supplies
 * the enum registration that runs during static initialization.
 */
#include "engine/input/Keys.h"

#include "engine/core/TypeInfo.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Input {
namespace {

struct KeyEntry {
    Key key;
    std::string_view name;
};

// Key::Unknown has no row, so KeyName gives an empty view for it, as for any other code not
// listed. The names are string literals, so views returned from here stay valid for the whole run.
// A new key needs a row here as well as an enumerator, or it has no name in either direction.
constexpr KeyEntry kKeys[] = {
    {Key::A, "A"},
    {Key::B, "B"},
    {Key::C, "C"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::I, "I"},
    {Key::J, "J"},
    {Key::K, "K"},
    {Key::L, "L"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::O, "O"},
    {Key::P, "P"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::S, "S"},
    {Key::T, "T"},
    {Key::U, "U"},
    {Key::V, "V"},
    {Key::W, "W"},
    {Key::X, "X"},
    {Key::Y, "Y"},
    {Key::Z, "Z"},
    {Key::Digit1, "Digit1"},
    {Key::Digit2, "Digit2"},
    {Key::Digit3, "Digit3"},
    {Key::Digit4, "Digit4"},
    {Key::Digit5, "Digit5"},
    {Key::Digit6, "Digit6"},
    {Key::Digit7, "Digit7"},
    {Key::Digit8, "Digit8"},
    {Key::Digit9, "Digit9"},
    {Key::Digit0, "Digit0"},
    {Key::Enter, "Enter"},
    {Key::Escape, "Escape"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::Space, "Space"},
    {Key::Minus, "Minus"},
    {Key::Equals, "Equals"},
    {Key::LeftBracket, "LeftBracket"},
    {Key::RightBracket, "RightBracket"},
    {Key::Backslash, "Backslash"},
    {Key::Semicolon, "Semicolon"},
    {Key::Quote, "Quote"},
    {Key::Backquote, "Backquote"},
    {Key::Comma, "Comma"},
    {Key::Period, "Period"},
    {Key::Slash, "Slash"},
    {Key::CapsLock, "CapsLock"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
    {Key::PrintScreen, "PrintScreen"},
    {Key::ScrollLock, "ScrollLock"},
    {Key::Pause, "Pause"},
    {Key::Insert, "Insert"},
    {Key::Home, "Home"},
    {Key::PageUp, "PageUp"},
    {Key::Delete, "Delete"},
    {Key::End, "End"},
    {Key::PageDown, "PageDown"},
    {Key::RightArrow, "RightArrow"},
    {Key::LeftArrow, "LeftArrow"},
    {Key::DownArrow, "DownArrow"},
    {Key::UpArrow, "UpArrow"},
    {Key::NumLock, "NumLock"},
    {Key::NumpadDivide, "NumpadDivide"},
    {Key::NumpadMultiply, "NumpadMultiply"},
    {Key::NumpadMinus, "NumpadMinus"},
    {Key::NumpadPlus, "NumpadPlus"},
    {Key::NumpadEnter, "NumpadEnter"},
    {Key::Numpad1, "Numpad1"},
    {Key::Numpad2, "Numpad2"},
    {Key::Numpad3, "Numpad3"},
    {Key::Numpad4, "Numpad4"},
    {Key::Numpad5, "Numpad5"},
    {Key::Numpad6, "Numpad6"},
    {Key::Numpad7, "Numpad7"},
    {Key::Numpad8, "Numpad8"},
    {Key::Numpad9, "Numpad9"},
    {Key::Numpad0, "Numpad0"},
    {Key::NumpadPeriod, "NumpadPeriod"},
    {Key::LeftCtrl, "LeftCtrl"},
    {Key::LeftShift, "LeftShift"},
    {Key::LeftAlt, "LeftAlt"},
    {Key::LeftMeta, "LeftMeta"},
    {Key::RightCtrl, "RightCtrl"},
    {Key::RightShift, "RightShift"},
    {Key::RightAlt, "RightAlt"},
    {Key::RightMeta, "RightMeta"},
    {Key::AppBack, "AppBack"},
};

// Order must follow MouseButton: index 3 is both "BackButton" and MouseButton::Back. An entry left
// out would still compile and leave an empty name at the end.
constexpr std::array<std::string_view, MouseButtonCount> kMouseButtons = {
    "LeftButton", "RightButton", "MiddleButton", "BackButton", "ForwardButton"};

// Same positional rule as the mouse table, for example index 11 is "DpadUp" and
// GamepadButton::DpadUp.
constexpr std::array<std::string_view, GamepadButtonCount> kGamepadButtons = {
    "ButtonSouth",   "ButtonEast", "ButtonWest",     "ButtonNorth",     "Select",
    "Guide",         "Start",      "LeftStickPress", "RightStickPress", "LeftShoulder",
    "RightShoulder", "DpadUp",     "DpadDown",       "DpadLeft",        "DpadRight"};

// Returns the index of the first match, which callers cast straight to the enum, or -1 when there
// is none.
template <size_t N>
int FindIn(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (SameName(names[i], name)) return static_cast<int>(i);
    return -1;
}

// Key codes can be authored by name in scenes and data assets.
[[maybe_unused]] const bool kKeyEnumRegistered = [] {
    // kKeys is constexpr and so already has its contents when this initializer runs, whatever
    // order other files initialize in.
    std::vector<std::pair<std::string, int>> values;
    for (const KeyEntry& e : kKeys)
        values.emplace_back(std::string(e.name), static_cast<int>(e.key));
    Types::AddEnum(typeid(Key), "Engine::Input::Key", std::move(values));
    // The value only gives the constant something to hold; the registration above is the point.
    return true;
}();

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    // Equal lengths make the index below valid for both views, and a mere prefix does not match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds only A to Z, so the result does not depend on the locale and bytes outside ASCII
        // must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view KeyName(Key key) {
    for (const KeyEntry& e : kKeys)
        if (e.key == key) return e.name;
    return {};
}

std::optional<Key> FindKey(std::string_view name) {
    // The table calls these keys "Digit1" and so on, so a bare digit would not be found by the
    // scan below.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')  // "<Keyboard>/1"
        return name[0] == '0' ? Key::Digit0 : static_cast<Key>(static_cast<int>(Key::Digit1) + name[0] - '1');
    for (const KeyEntry& e : kKeys)
        if (SameName(e.name, name)) return e.key;
    return std::nullopt;
}

std::string_view MouseButtonName(MouseButton button) {
    // The value indexes the array directly, so it must be one of the declared buttons.
    return kMouseButtons[static_cast<size_t>(button)];
}

std::optional<MouseButton> FindMouseButton(std::string_view name) {
    const int i = FindIn(kMouseButtons, name);
    // The -1 must be caught before the cast, which would otherwise turn it into a button value
    // that does not exist.
    if (i < 0) return std::nullopt;
    return static_cast<MouseButton>(i);
}

std::string_view GamepadButtonName(GamepadButton button) {
    return kGamepadButtons[static_cast<size_t>(button)];
}

std::optional<GamepadButton> FindGamepadButton(std::string_view name) {
    const int i = FindIn(kGamepadButtons, name);
    if (i < 0) return std::nullopt;
    return static_cast<GamepadButton>(i);
}

}  // namespace Engine::Input
