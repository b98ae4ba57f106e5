#pragma once
// The state of every device as the last input update left it, and the raw events that change it.
// Each control reads as a Vector2: buttons and triggers in x (0..1), sticks and pointer values in x and y.
#include "engine/core/Math.h"
#include "engine/input/ControlPath.h"
#include "engine/input/Keys.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine::Input {

/// One change reported by a device (or injected by code), queued until the next input update.
struct RawEvent {
    enum class Kind : uint8_t {
        Key,                  // control: key code, value.x: 1 down / 0 up
        MouseButton,          // control: MouseButton
        MouseMove,            // value: motion, added to this update's delta
        MousePosition,        // value: pointer position
        MouseScroll,          // value: wheel steps, added to this update's scroll
        GamepadConnected,     // device: gamepad id, name
        GamepadDisconnected,  // device: gamepad id
        GamepadButton,        // device, control: GamepadButton, value.x
        GamepadStick,         // device, control: GamepadStick, value
        GamepadTrigger,       // device, control: GamepadTrigger, value.x
        Virtual,              // control: virtual slot, value
        ReleaseAll,           // every key, button, stick and trigger back at rest (focus lost)
    };
    Kind kind = Kind::Key;
    int device = 0;
    uint16_t control = 0;
    Vector2 value{0, 0};
    std::string name{};
};

/// Motion, scroll and stick events only move a value; the others can press or release something.
bool IsContinuous(RawEvent::Kind kind);

struct GamepadState {
    int id = 0;
    std::string name{};
    std::array<float, GamepadButtonCount> buttons{};
    std::array<Vector2, 2> sticks{Vector2{0, 0}, Vector2{0, 0}};  // y up
    std::array<float, 2> triggers{};
};

class DeviceState {
public:
    /// Starts an update: forgets last update's key edges and pointer motion.
    void BeginUpdate();
    void Apply(const RawEvent& event);

    /// Value of a parsed control path (virtual paths resolved to their slot).
    Vector2 Read(const ControlPath& control) const;

    bool KeyHeld(Key key) const { return Flag(_keys, key, kHeld); }
    bool KeyWentDown(Key key) const { return Flag(_keys, key, kDown); }
    bool KeyWentUp(Key key) const { return Flag(_keys, key, kUp); }
    bool MouseHeld(MouseButton b) const { return _mouseButtons[Index(b)] & kHeld; }
    bool MouseWentDown(MouseButton b) const { return _mouseButtons[Index(b)] & kDown; }
    bool MouseWentUp(MouseButton b) const { return _mouseButtons[Index(b)] & kUp; }
    Vector2 MousePosition() const { return _mousePosition; }
    Vector2 MouseDelta() const { return _mouseDelta; }
    Vector2 MouseScroll() const { return _mouseScroll; }
    const std::vector<GamepadState>& Gamepads() const { return _gamepads; }

    /// Slot of a virtual control name, made on first use.
    uint16_t VirtualSlot(const std::string& name);
    Vector2 VirtualValue(uint16_t slot) const {
        return slot < _virtual.size() ? _virtual[slot] : Vector2{0, 0};
    }

private:
    static constexpr uint8_t kHeld = 1, kDown = 2, kUp = 4;
    template <size_t N, class K>
    static bool Flag(const std::array<uint8_t, N>& a, K k, uint8_t f) {
        const size_t i = static_cast<size_t>(k);
        return i < N && (a[i] & f);
    }
    template <class E>
    static size_t Index(E e) {
        return static_cast<size_t>(e);
    }
    static void SetButton(uint8_t& flags, bool down);
    GamepadState* Pad(int id, bool create);
    Vector2 ReadGamepad(const GamepadState& pad, uint16_t control) const;

    std::array<uint8_t, KeyCodeCount> _keys{};
    std::array<uint8_t, MouseButtonCount> _mouseButtons{};
    Vector2 _mousePosition{0, 0};
    Vector2 _mouseDelta{0, 0};
    Vector2 _mouseScroll{0, 0};
    std::vector<GamepadState> _gamepads;
    std::vector<Vector2> _virtual;
    std::unordered_map<std::string, uint16_t> _virtualSlots;
};

}  // namespace Engine::Input
