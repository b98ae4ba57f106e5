/*
 * Collects input as queued events and, once per update, applies them to the device state and runs
 * the actions of the enabled maps. Press, stick, mouse and virtual-control calls change nothing at
 * once: they add a RawEvent to _queue, which InputUpdate hands to _devices before calling
 * EvaluateActions. Polling calls such as KeyHeld and ReadControl read _devices, so they show what
 * the updates have applied so far.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Engine::Input {

InputSystem* InputSystem::Find() {
    World* world = World::Current();
    return world ? world->GetSystem<InputSystem>() : nullptr;
}

void InputSystem::InputUpdate() {
    ++_updates;
    _devices.BeginUpdate();
    // Events queued by callbacks during this update belong to the next one.
    std::vector<RawEvent> events;
    // Taken out before the loop, because a callback that queues an event would otherwise grow the
    // vector being iterated.
    events.swap(_queue);
    for (const RawEvent& e : events) {
        _devices.Apply(e);
        // Key down, two mouse moves and key up make three evaluations: one after each key event
        // and the one below. The moves are already applied when the key up is evaluated.
        if (!IsContinuous(e.kind)) EvaluateActions();
    }
    EvaluateActions();
    // Keep the buffer's capacity for the next frame.
    if (_queue.empty()) {
        // Cleared before the swap, or the events just handled would be applied again in the next
        // update. If a callback has queued something, its queue is kept and this buffer is freed.
        events.clear();
        _queue.swap(events);
    }

    // Compares states, not calls, so a lock taken and released between two updates raises nothing.
    // _lastLock is stored before the event, so a change made by a handler is noticed in the next
    // update.
    const Cursor::LockState lock = Cursor::GetLockState();
    if (lock != _lastLock) {
        _lastLock = lock;
        PointerLockChanged.Raise(lock);
    }
}

void InputSystem::EvaluateActions() {
    // By index: a callback may add maps or actions.
    for (size_t m = 0; m < _maps.size(); ++m) {
        // Refers to the heap object, so it holds even when a callback's AddMap makes _maps
        // reallocate. IsEnabled is asked once, before the map's actions run.
        ActionMap& map = *_maps[m];
        if (!map.IsEnabled()) continue;
        for (size_t a = 0; a < map._actions.size(); ++a)
            map._actions[a]->Evaluate(_devices);
    }
}

ActionMap* InputSystem::AddMap(const ActionMapDesc& desc) {
    if (desc.name.empty() || FindMap(desc.name)) {
        Log::Error("Input: cannot add action map \"{}\": {}", desc.name,
                   desc.name.empty() ? "no name" : "the name is taken");
        return nullptr;
    }
    _maps.push_back(std::unique_ptr<ActionMap>(new ActionMap(*this, desc.name, desc.enabled)));
    ActionMap* map = _maps.back().get();
    for (const ActionDesc& a : desc.actions)
        map->AddAction(a);
    return map;
}

int InputSystem::AddMaps(const InputAsset& asset) {
    int added = 0;
    for (const ActionMapDesc& m : asset.maps)
        added += AddMap(m) ? 1 : 0;
    return added;
}

const InputAsset* InputSystem::Load(std::string_view assetPath) {
    // A second call with the same path text returns the kept asset and does not add its maps
    // again. Failed loads are not kept, so they are tried afresh.
    if (auto it = _assets.find(assetPath); it != _assets.end()) return it->second.get();
    auto parsed = LoadInputAsset(assetPath);
    if (!parsed) return nullptr;
    auto stored = std::make_unique<InputAsset>(std::move(*parsed));
    AddMaps(*stored);
    return _assets.emplace(std::string(assetPath), std::move(stored)).first->second.get();
}

ActionMap* InputSystem::FindMap(std::string_view name) const {
    for (const auto& m : _maps)
        if (m->Name() == name) return m.get();
    return nullptr;
}

Action* InputSystem::FindAction(std::string_view name) const {
    // "Player/Fire" splits at index 6 into "Player" and "Fire", and only that map is searched.
    // Without a slash, maps are tried in the order they were added, disabled ones included.
    const size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        ActionMap* map = FindMap(name.substr(0, slash));
        return map ? map->FindAction(name.substr(slash + 1)) : nullptr;
    }
    for (const auto& m : _maps)
        if (Action* a = m->FindAction(name)) return a;
    return nullptr;
}

VirtualControl InputSystem::FindVirtualControl(std::string_view path) {
    std::string why;
    auto parsed = ParseControlPath(path, &why);
    if (parsed && parsed->device != DeviceKind::Virtual)
        why = "not a virtual control (use <Touch>/... or <Virtual>/...)";
    else if (parsed && parsed->component != Component::Whole)
        why = "write the whole control, not one component";
    if (!why.empty()) {
        if (std::find(_badVirtualPaths.begin(), _badVirtualPaths.end(), path) == _badVirtualPaths.end()) {
            _badVirtualPaths.emplace_back(path);
            Log::Error("Input: cannot write control \"{}\": {}", path, why);
        }
        return {};
    }
    return {VirtualSlot(parsed->virtualName)};
}

void InputSystem::WriteVirtual(VirtualControl control, Vector2 value) {
    if (control.IsValid()) Queue({.kind = RawEvent::Kind::Virtual, .control = control.slot, .value = value});
}

bool InputSystem::WriteVirtual(std::string_view path, Vector2 value) {
    const VirtualControl c = FindVirtualControl(path);
    WriteVirtual(c, value);
    return c.IsValid();
}

// value.x carries the state, 1 for down and 0 for up; mouse buttons use the same form.
void InputSystem::PressKey(Key key) {
    Queue({.kind = RawEvent::Kind::Key, .control = static_cast<uint16_t>(key), .value = {1, 0}});
}
void InputSystem::ReleaseKey(Key key) {
    Queue({.kind = RawEvent::Kind::Key, .control = static_cast<uint16_t>(key), .value = {0, 0}});
}
void InputSystem::PressMouseButton(MouseButton button) {
    Queue({.kind = RawEvent::Kind::MouseButton, .control = static_cast<uint16_t>(button), .value = {1, 0}});
}
void InputSystem::ReleaseMouseButton(MouseButton button) {
    Queue({.kind = RawEvent::Kind::MouseButton, .control = static_cast<uint16_t>(button), .value = {0, 0}});
}
void InputSystem::MoveMouse(Vector2 delta) {
    Queue({.kind = RawEvent::Kind::MouseMove, .value = delta});
}
void InputSystem::SetMousePosition(Vector2 position) {
    Queue({.kind = RawEvent::Kind::MousePosition, .value = position});
}
void InputSystem::ScrollMouse(Vector2 steps) {
    Queue({.kind = RawEvent::Kind::MouseScroll, .value = steps});
}
void InputSystem::ConnectGamepad(int id, std::string name) {
    Queue({.kind = RawEvent::Kind::GamepadConnected, .device = id, .name = std::move(name)});
}
void InputSystem::DisconnectGamepad(int id) {
    Queue({.kind = RawEvent::Kind::GamepadDisconnected, .device = id});
}
void InputSystem::SetGamepadButton(int id, GamepadButton button, float value) {
    Queue({.kind = RawEvent::Kind::GamepadButton,
           .device = id,
           .control = static_cast<uint16_t>(button),
           .value = {std::clamp(value, 0.0f, 1.0f), 0}});
}
void InputSystem::PressGamepadButton(int id, GamepadButton button) {
    SetGamepadButton(id, button, 1);
}
void InputSystem::ReleaseGamepadButton(int id, GamepadButton button) {
    SetGamepadButton(id, button, 0);
}
// Clamps each component on its own: {2, -0.5} becomes {1, -0.5}, and the corner {1, 1} stays as it
// is, longer than 1.
void InputSystem::SetGamepadStick(int id, GamepadStick stick, Vector2 value) {
    Queue({.kind = RawEvent::Kind::GamepadStick,
           .device = id,
           .control = static_cast<uint16_t>(stick),
           .value = glm::clamp(value, Vector2{-1, -1}, Vector2{1, 1})});
}
void InputSystem::SetGamepadTrigger(int id, GamepadTrigger trigger, float value) {
    Queue({.kind = RawEvent::Kind::GamepadTrigger,
           .device = id,
           .control = static_cast<uint16_t>(trigger),
           .value = {value, 0}});
}
// Takes its turn in the queue: input queued earlier is applied before it, and a press queued
// afterwards still counts.
void InputSystem::ReleaseAll() {
    Queue({.kind = RawEvent::Kind::ReleaseAll});
}

std::vector<GamepadInfo> InputSystem::Gamepads() const {
    std::vector<GamepadInfo> out;
    for (const GamepadState& p : _devices.Gamepads())
        out.push_back({p.id, p.name});
    return out;
}

Vector2 InputSystem::ReadControl(std::string_view path) {
    std::string why;
    auto parsed = ParseControlPath(path, &why);
    if (!parsed) {
        Log::Error("Input: cannot read control \"{}\": {}", path, why);
        return {0, 0};
    }
    // After parsing, a virtual control is known by its name, so its slot is filled in before Read.
    if (parsed->device == DeviceKind::Virtual) parsed->control = VirtualSlot(parsed->virtualName);
    return _devices.Read(*parsed);
}

void InputSystem::SetPointerLock(Cursor::LockState state) {
    Cursor::SetLockState(state);
}

bool KeyHeld(Key key) {
    const InputSystem* s = InputSystem::Find();
    return s && s->KeyHeld(key);
}
bool KeyWentDown(Key key) {
    const InputSystem* s = InputSystem::Find();
    return s && s->KeyWentDown(key);
}
bool KeyWentUp(Key key) {
    const InputSystem* s = InputSystem::Find();
    return s && s->KeyWentUp(key);
}
// Searches the maps on each call; code that needs the action every frame can keep the pointer
// while the system lives.
Action* FindAction(std::string_view name) {
    const InputSystem* s = InputSystem::Find();
    return s ? s->FindAction(name) : nullptr;
}

}  // namespace Engine::Input
