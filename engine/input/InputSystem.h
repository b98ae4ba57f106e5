#pragma once
// The input system: device state, action maps and virtual controls, updated once per frame.
//
// Timing: device events (fed from the window layer or injected by code) and virtual control writes are
// queued and take effect in the next input update, which runs in BeforeStart, first thing in the frame
// after async completions. A value written in frame N is therefore seen by actions, key state and
// polling in frame N+1. Within an update the queue is applied in order; key, button and virtual writes
// each re-run the actions, so a press and release inside one frame still produce started, performed and
// canceled. Pointer motion, scroll, sticks and triggers are combined and evaluated once per update.
//
// Conventions: sticks, mouse delta and scroll are y-up (pushing a stick forward or moving the mouse away
// from you is +y); the pointer position is in window units from the top-left corner, as on screen.
//
// Lifetime: maps and actions belong to the system and live as long as it does (they are disabled, never
// removed), so Action pointers taken once stay valid for the world's life.
#include "engine/core/Cursor.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/input/Action.h"
#include "engine/input/Devices.h"
#include "engine/input/InputAsset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace Engine::Input {

struct InputSettings {
    /// Open game controllers through SDL (starts SDL's controller subsystem; hot-plugged pads are opened as
    /// their events arrive). Off: gamepads exist only through fed controller events and injection.
    bool openGamepads = true;
};

/// A virtual control resolved once, for code that writes it every frame.
struct VirtualControl {
    uint16_t slot = 0xFFFF;
    bool IsValid() const { return slot != 0xFFFF; }
};

struct GamepadInfo {
    int id = 0;
    std::string name;
};

class InputSystem : public WorldSystem {
public:
    explicit InputSystem(InputSettings settings = {});
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// The input system of the current world, or null.
    static InputSystem* Find();

    void BeforeStart() override { InputUpdate(); }
    /// Applies the queued events and runs the actions' phases (BeforeStart calls it; the world's later
    /// Update hook is left alone, input runs once per frame).
    void InputUpdate();
    /// Number of updates so far; "this frame" for key state and actions means "in the latest update".
    int64_t UpdateCount() const { return _updates; }

    // --- Window layer ---
    /// Accepts one SDL event: keyboard, mouse, game controller (hot plug included) and focus loss (which
    /// releases everything held). Mouse events that SDL synthesises from touches are ignored; on-screen
    /// controls write virtual controls instead.
    void Feed(const SDL_Event& event);

    // --- Actions ---
    /// Adds a map; null and an error line when the name is taken. Broken actions and bindings are left out.
    ActionMap* AddMap(const ActionMapDesc& desc);
    /// Adds every map of a parsed asset; returns how many were added.
    int AddMaps(const InputAsset& asset);
    /// Loads an input asset (once per path), adds its maps and keeps it for its curves and values. Null
    /// when the file cannot be read or is not an input asset at all (one error line).
    const InputAsset* Load(std::string_view assetPath);
    ActionMap* FindMap(std::string_view name) const;
    /// "Map/Action", or just "Action" for the first action of that name in any map.
    Action* FindAction(std::string_view name) const;
    size_t MapCount() const { return _maps.size(); }
    ActionMap& GetMap(size_t index) const { return *_maps[index]; }

    // --- Virtual controls (on-screen sticks and buttons) ---
    /// Resolves a virtual control path ("<Touch>/leftStick"); invalid, with an error line, for other paths.
    VirtualControl FindVirtualControl(std::string_view path);
    void WriteVirtual(VirtualControl control, Vector2 value);
    void WriteVirtual(VirtualControl control, float value) { WriteVirtual(control, Vector2{value, 0}); }
    /// Path form; false when the path is not a virtual control path (logged once per path).
    bool WriteVirtual(std::string_view path, Vector2 value);
    bool WriteVirtual(std::string_view path, float value) { return WriteVirtual(path, Vector2{value, 0}); }

    // --- Scripted input and tests: queued like device events ---
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void PressMouseButton(MouseButton button);
    void ReleaseMouseButton(MouseButton button);
    void MoveMouse(Vector2 delta);
    void SetMousePosition(Vector2 position);
    void ScrollMouse(Vector2 steps);
    void ConnectGamepad(int id, std::string name = {});
    void DisconnectGamepad(int id);
    void PressGamepadButton(int id, GamepadButton button);
    void ReleaseGamepadButton(int id, GamepadButton button);
    void SetGamepadButton(int id, GamepadButton button, float value);
    /// Stick value with y up, each component -1..1.
    void SetGamepadStick(int id, GamepadStick stick, Vector2 value);
    void SetGamepadTrigger(int id, GamepadTrigger trigger, float value);
    void ReleaseAll();

    // --- Device state for game code (as of the latest update) ---
    bool KeyHeld(Key key) const { return _devices.KeyHeld(key); }
    bool KeyWentDown(Key key) const { return _devices.KeyWentDown(key); }
    bool KeyWentUp(Key key) const { return _devices.KeyWentUp(key); }
    bool MouseButtonHeld(MouseButton b) const { return _devices.MouseHeld(b); }
    bool MouseButtonWentDown(MouseButton b) const { return _devices.MouseWentDown(b); }
    bool MouseButtonWentUp(MouseButton b) const { return _devices.MouseWentUp(b); }
    Vector2 MousePosition() const { return _devices.MousePosition(); }
    Vector2 MouseDelta() const { return _devices.MouseDelta(); }
    Vector2 MouseScroll() const { return _devices.MouseScroll(); }
    std::vector<GamepadInfo> Gamepads() const;
    /// Any control by path without an action (zero, with an error line, for a bad path).
    Vector2 ReadControl(std::string_view path);

    // --- Pointer lock (held by the core; the window layer applies it) ---
    Cursor::LockState PointerLock() const { return Cursor::GetLockState(); }
    void SetPointerLock(Cursor::LockState state);
    /// Raised by the input update when the lock state differs from the previous update's.
    Event<Cursor::LockState> PointerLockChanged;

private:
    friend class Action;
    friend class ActionMap;
    struct SdlGamepads;

    void Queue(RawEvent event) { _queue.push_back(std::move(event)); }
    void EvaluateActions();
    uint16_t VirtualSlot(const std::string& name) { return _devices.VirtualSlot(name); }

    InputSettings _settings;
    DeviceState _devices;
    std::vector<RawEvent> _queue;
    std::vector<std::unique_ptr<ActionMap>> _maps;
    std::map<std::string, std::unique_ptr<InputAsset>, std::less<>> _assets;
    std::vector<std::string> _badVirtualPaths;
    std::unique_ptr<SdlGamepads> _sdl;
    int64_t _updates = 0;
    Cursor::LockState _lastLock = Cursor::LockState::None;
};

// Shorthands for game code: the current world's input system; false / zero when there is none.
bool KeyHeld(Key key);
bool KeyWentDown(Key key);
bool KeyWentUp(Key key);
Action* FindAction(std::string_view name);

}  // namespace Engine::Input
