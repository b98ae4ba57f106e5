/*
 * Turns control path text into a device kind, a control index and a component, and narrows a value
 * to that component when the control is read. The device name between the angle brackets picks the
 * lookup: the whole remainder for a key, a shared button-then-axis parser for mouse and gamepad,
 * and free text for virtual controls. Parsing fills one ControlPath step by step and hands it out
 * only on success; every failure goes through Fail, which records the reason.
 */
#include "engine/input/ControlPath.h"

#include "engine/input/Keys.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace Engine::Input {
namespace {

// One axis-like control of a device; index is what lands in ControlPath::control, and a false
// twoDimensional makes any component suffix an error.
struct NamedControl {
    std::string_view name;
    uint16_t index;
    bool twoDimensional;
};

constexpr std::array<NamedControl, 3> kMouseAxes = {{
    {"position", Controls::MousePosition, true},
    {"delta", Controls::MouseDelta, true},
    {"scroll", Controls::MouseScroll, true},
}};

constexpr std::array<NamedControl, 5> kGamepadAxes = {{
    {"leftStick", Controls::GamepadLeftStick, true},
    {"rightStick", Controls::GamepadRightStick, true},
    {"leftTrigger", Controls::GamepadLeftTrigger, false},
    {"rightTrigger", Controls::GamepadRightTrigger, false},
    {"dpad", Controls::GamepadDpad, true},
}};

constexpr std::array<std::pair<std::string_view, Component>, 6> kComponents = {{
    {"x", Component::X},
    {"y", Component::Y},
    {"up", Component::Up},
    {"down", Component::Down},
    {"left", Component::Left},
    {"right", Component::Right},
}};

std::optional<Component> FindComponent(std::string_view name) {
    for (const auto& [n, c] : kComponents)
        if (SameName(n, name)) return c;
    return std::nullopt;
}

// Always returns false, so a caller can store the reason and report failure in one expression. A
// null error just drops the text.
bool Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

// Changes ASCII A to Z only, independent of locale; other bytes pass through untouched.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// Parses "name[/component]" against buttons and axes of one device.
template <class FindButton, size_t N>
bool ParseDeviceControl(std::string_view rest, const std::array<NamedControl, N>& axes, FindButton findButton,
                        std::string_view device, ControlPath& out, std::string* error) {
    // Splits at the first slash: "leftStick/x" gives name "leftStick" and component "x". Without a
    // slash, find returns npos and substr takes the whole text as the name.
    const size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    const std::string_view comp =
        slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    // Buttons are tried before axes, so an axis sharing a button's name could not be reached.
    if (auto button = findButton(name)) {
        if (!comp.empty()) return Fail(error, fmt::format("\"{}\" is a button and has no component", name));
        out.control = static_cast<uint16_t>(*button);
        return true;
    }
    for (const NamedControl& axis : axes) {
        if (!SameName(axis.name, name)) continue;
        out.control = axis.index;
        if (comp.empty()) return true;
        if (!axis.twoDimensional)
            return Fail(error, fmt::format("\"{}\" is one-dimensional and has no component", name));
        // Everything after the first slash must be one component name, so "leftStick/x/y" fails
        // here with "x/y" as the unknown component.
        const auto c = FindComponent(comp);
        if (!c) return Fail(error, fmt::format("unknown component \"{}\"", comp));
        out.component = *c;
        return true;
    }
    return Fail(error, fmt::format("unknown control \"{}\" on {}", name, device));
}

}  // namespace

std::optional<ControlPath> ParseControlPath(std::string_view text, std::string* error) {
    ControlPath out;
    // For "<Mouse>/delta" close is 6, so device is the 5 characters from index 1 and rest starts
    // at index 8. The tests below rely on their order: the empty check protects text[0], and the
    // size check protects text[close + 1].
    const size_t close = text.find('>');
    if (text.empty() || text[0] != '<' || close == std::string_view::npos || close + 1 >= text.size() ||
        text[close + 1] != '/') {
        Fail(error, "a control path reads \"<Device>/control\"");
        return std::nullopt;
    }
    const std::string_view device = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 2);
    // The empty test has to come first because back() needs at least one character. Rejecting a
    // trailing slash also means an empty component later on can only mean that none was written.
    if (rest.empty() || rest.back() == '/' || rest.find("//") != std::string_view::npos) {
        Fail(error, "empty control name");
        return std::nullopt;
    }

    bool ok = false;
    if (SameName(device, "Keyboard")) {
        out.device = DeviceKind::Keyboard;
        // The remainder is looked up whole, so keys take no component and stay at
        // Component::Whole.
        if (auto key = FindKey(rest)) {
            out.control = static_cast<uint16_t>(*key);
            ok = true;
        } else {
            ok = Fail(error, fmt::format("unknown key \"{}\"", rest));
        }
    } else if (SameName(device, "Mouse")) {
        out.device = DeviceKind::Mouse;
        ok = ParseDeviceControl(rest, kMouseAxes, FindMouseButton, "the mouse", out, error);
    } else if (SameName(device, "Gamepad")) {
        out.device = DeviceKind::Gamepad;
        ok = ParseDeviceControl(rest, kGamepadAxes, FindGamepadButton, "a gamepad", out, error);
    } else if (SameName(device, "Touch") || SameName(device, "Virtual")) {
        out.device = DeviceKind::Virtual;
        std::string_view name = rest;
        // Virtual names may contain slashes themselves, so only the last part is tested, and it is
        // cut off only if it names a component. "<Touch>/pad/left" becomes name "pad" with Left,
        // while "<Touch>/pad/fire" keeps the name "pad/fire".
        const size_t slash = rest.rfind('/');
        if (slash != std::string_view::npos) {
            if (auto c = FindComponent(rest.substr(slash + 1))) {
                out.component = *c;
                name = rest.substr(0, slash);
            }
        }
        // Lower-casing lets spellings that differ only in case meet in one name:
        // "<Touch>/fireButton" becomes "<touch>/firebutton". The device stays part of the name, so
        // Touch and Virtual controls of the same name remain separate. The control index is still
        // 0 here and must be set to a slot before the path is read.
        out.virtualName = fmt::format("<{}>/{}", Lower(device), Lower(name));
        ok = true;
    } else {
        ok = Fail(error,
                  fmt::format("unknown device \"{}\" (Keyboard, Mouse, Gamepad, or Touch/Virtual for virtual "
                              "controls)",
                              device));
    }
    // A failed parse may already have written the device or control index into out, so the partial
    // result is dropped.
    if (!ok) return std::nullopt;
    return out;
}

// Any component other than Whole ends up in x with y at 0, so the result has the shape of a button
// value. It must be applied only once: selecting Y again from an already narrowed value would give
// 0.
Vector2 SelectComponent(Vector2 value, Component component) {
    switch (component) {
        case Component::Whole:
            return value;
        case Component::X:
            return {value.x, 0};
        case Component::Y:
            return {value.y, 0};
        case Component::Up:
            // Half axes clamp the opposite direction to 0: with value.y at -0.6, Up gives 0 and
            // Down gives 0.6.
            return {std::max(0.0f, value.y), 0};
        case Component::Down:
            return {std::max(0.0f, -value.y), 0};
        case Component::Left:
            return {std::max(0.0f, -value.x), 0};
        case Component::Right:
            return {std::max(0.0f, value.x), 0};
    }
    return value;
}

}  // namespace Engine::Input
