/*
 * Keeps the current state of keyboard, mouse, gamepads and virtual controls and answers reads of
 * parsed control paths from it. An update runs in order: BeginUpdate clears what belongs to the
 * previous update, Apply folds in the raw events one by one, and then Read and the edge queries
 * see the result. Each key and mouse button is one byte of flags, with a held bit that persists
 * and down and up bits that last one update. Gamepads and virtual controls hold plain values until
 * another event changes them.
 */
#include "engine/input/Devices.h"

#include <algorithm>

namespace Engine::Input {

// Kinds not listed count as discrete, including Virtual and any kind added later.
bool IsContinuous(RawEvent::Kind kind) {
    switch (kind) {
        case RawEvent::Kind::MouseMove:
        case RawEvent::Kind::MousePosition:
        case RawEvent::Kind::MouseScroll:
        case RawEvent::Kind::GamepadStick:
        case RawEvent::Kind::GamepadTrigger:
            return true;
        default:
            return false;
    }
}

// Must run before the update's first Apply, since it would wipe the edges and motion of events
// already applied. The pointer position, held bits, gamepad and virtual values carry over.
void DeviceState::BeginUpdate() {
    for (uint8_t& k : _keys)
        k &= kHeld;
    for (uint8_t& b : _mouseButtons)
        b &= kHeld;
    _mouseDelta = {0, 0};
    _mouseScroll = {0, 0};
}

// Edges add up within an update: a press and release between two updates takes the flags from 0 to
// 3 to 6, so both down and up are reported although the key is no longer held.
void DeviceState::SetButton(uint8_t& flags, bool down) {
    const bool held = flags & kHeld;
    if (down == held) return;  // key repeat or a duplicate report
    if (down)
        flags |= kHeld | kDown;
    else
        flags = static_cast<uint8_t>((flags & ~kHeld) | kUp);
}

// The pointer leads into _gamepads, so it is good only until a pad is added or removed.
GamepadState* DeviceState::Pad(int id, bool create) {
    for (GamepadState& p : _gamepads)
        if (p.id == id) return &p;
    if (!create) return nullptr;
    _gamepads.push_back(GamepadState{.id = id});
    return &_gamepads.back();
}

void DeviceState::Apply(const RawEvent& e) {
    using K = RawEvent::Kind;
    switch (e.kind) {
        case K::Key:
            // Codes outside the array are ignored, as are out-of-range controls in the other
            // cases.
            if (e.control < _keys.size()) SetButton(_keys[e.control], e.value.x > 0.5f);
            break;
        case K::MouseButton:
            if (e.control < _mouseButtons.size()) SetButton(_mouseButtons[e.control], e.value.x > 0.5f);
            break;
        case K::MouseMove:
            // Motion and scroll are summed because several events can arrive in one update: 3 and
            // then -1 leave 2. The position is simply replaced.
            _mouseDelta += e.value;
            break;
        case K::MousePosition:
            _mousePosition = e.value;
            break;
        case K::MouseScroll:
            _mouseScroll += e.value;
            break;
        case K::GamepadConnected: {
            // A repeated connect with a known id keeps the pad's current values, and an empty name
            // keeps the old one.
            GamepadState* pad = Pad(e.device, true);
            if (!e.name.empty()) pad->name = e.name;
            break;
        }
        case K::GamepadDisconnected:
            std::erase_if(_gamepads, [&](const GamepadState& p) { return p.id == e.device; });
            break;
        case K::GamepadButton:
            // Input from an unknown id creates the pad, so it counts even without an earlier
            // connect event.
            if (e.control < GamepadButtonCount) Pad(e.device, true)->buttons[e.control] = e.value.x;
            break;
        case K::GamepadStick:
            if (e.control < 2) Pad(e.device, true)->sticks[e.control] = e.value;
            break;
        case K::GamepadTrigger:
            if (e.control < 2) Pad(e.device, true)->triggers[e.control] = std::clamp(e.value.x, 0.0f, 1.0f);
            break;
        case K::Virtual:
            if (e.control < _virtual.size()) _virtual[e.control] = e.value;
            break;
        case K::ReleaseAll:
            // Going through SetButton gives an up edge only to what was held. Pads stay in the
            // list, and virtual values and the pointer position are left alone.
            for (uint8_t& k : _keys)
                SetButton(k, false);
            for (uint8_t& b : _mouseButtons)
                SetButton(b, false);
            for (GamepadState& p : _gamepads) {
                p.buttons.fill(0);
                p.sticks = {Vector2{0, 0}, Vector2{0, 0}};
                p.triggers.fill(0);
            }
            break;
    }
}

// Button indices are tested first, so the axis constants in Controls must not fall below
// GamepadButtonCount.
Vector2 DeviceState::ReadGamepad(const GamepadState& pad, uint16_t control) const {
    if (control < GamepadButtonCount) return {pad.buttons[control], 0};
    auto button = [&](GamepadButton b) { return pad.buttons[Index(b)]; };
    switch (control) {
        case Controls::GamepadLeftStick:
            return pad.sticks[0];
        case Controls::GamepadRightStick:
            return pad.sticks[1];
        case Controls::GamepadLeftTrigger:
            return {pad.triggers[0], 0};
        case Controls::GamepadRightTrigger:
            return {pad.triggers[1], 0};
        case Controls::GamepadDpad:
            // Opposite directions cancel out: left and right both at 1 give x = 0.
            return {button(GamepadButton::DpadRight) - button(GamepadButton::DpadLeft),
                    button(GamepadButton::DpadUp) - button(GamepadButton::DpadDown)};
        default:
            return {0, 0};
    }
}

Vector2 DeviceState::Read(const ControlPath& c) const {
    Vector2 v{0, 0};
    switch (c.device) {
        case DeviceKind::Keyboard:
            v = {KeyHeld(static_cast<Key>(c.control)) ? 1.0f : 0.0f, 0};
            break;
        case DeviceKind::Mouse:
            if (c.control < MouseButtonCount)
                v = {(_mouseButtons[c.control] & kHeld) ? 1.0f : 0.0f, 0};
            else if (c.control == Controls::MousePosition)
                v = _mousePosition;
            else if (c.control == Controls::MouseDelta)
                v = _mouseDelta;
            else if (c.control == Controls::MouseScroll)
                v = _mouseScroll;
            break;
        case DeviceKind::Gamepad: {
            // Any pad: the one pushing this control furthest.
            float best = -1;
            // Starting below zero lets the first pad win even at rest, and the strict comparison
            // keeps the earlier pad on a tie. With no pads v stays zero.
            for (const GamepadState& pad : _gamepads) {
                // The component is taken before comparing, so the pads compete on the part that
                // was asked for. For leftStick/y, a pad at (0.1, 0.5) beats one at (0.9, 0).
                const Vector2 p = SelectComponent(ReadGamepad(pad, c.control), c.component);
                const float m = glm::dot(p, p);
                if (m > best) {
                    best = m;
                    v = p;
                }
            }
            // Returns directly because the component is already applied; the selection at the end
            // would turn a narrowed Y into 0.
            return v;
        }
        case DeviceKind::Virtual:
            v = VirtualValue(c.control);
            break;
    }
    return SelectComponent(v, c.component);
}

// Slots are handed out in order of first use and are never removed, so a slot number stays valid
// for the life of this object. Names must match exactly, and a new control starts at zero. Apply
// ignores virtual events for slots not yet made.
uint16_t DeviceState::VirtualSlot(const std::string& name) {
    auto [it, added] = _virtualSlots.try_emplace(name, static_cast<uint16_t>(_virtual.size()));
    if (added) _virtual.emplace_back(0, 0);
    return it->second;
}

}  // namespace Engine::Input
