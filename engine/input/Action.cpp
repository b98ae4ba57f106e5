/*
 * Turns device state into named input actions. Bindings are resolved from text to controls once,
 * when an action is added; after that Evaluate reads them, keeps the strongest value and turns its
 * changes into Started, Performed and Canceled events. An action works only while both it and its
 * map are enabled, and disabling either one cancels it. Moments are stored as the input system's
 * update count, so a question about "this update" is a comparison of numbers.
 */
#include "engine/input/Action.h"

#include "engine/core/Log.h"
#include "engine/input/Devices.h"
#include "engine/input/InputSystem.h"

#include <algorithm>

namespace Engine::Input {
namespace {

bool IsTwoDimensional(const ControlPath& c) {
    // A single component of a stick or other control is one number, whatever its device.
    if (c.component != Component::Whole) return false;
    switch (c.device) {
        case DeviceKind::Keyboard:
            return false;
        case DeviceKind::Mouse:
            // Relies on the order of the control constants: from MousePosition upward they count
            // as two-dimensional, below it they do not.
            return c.control >= Controls::MousePosition;
        case DeviceKind::Gamepad:
            return c.control == Controls::GamepadLeftStick || c.control == Controls::GamepadRightStick ||
                   c.control == Controls::GamepadDpad;
        case DeviceKind::Virtual:
            return true;
    }
    return false;
}

// Strongest control of a composite part, as a 0..1 amount.
float ReadPart(const std::vector<ControlPath>& part, const DeviceState& devices) {
    // Taking the largest and not the sum means two keys bound to the same direction still count as
    // 1. An empty part reads 0.
    float best = 0;
    for (const ControlPath& c : part)
        best = std::max(best, glm::length(devices.Read(c)));
    return best;
}

}  // namespace

Action::Action(ActionMap& map, InputSystem& system, const ActionDesc& desc)
    : _map(&map),
      _system(&system),
      _name(desc.name),
      _type(desc.type),
      _interaction(desc.interaction),
      _pressPoint(std::max(0.0f, desc.pressPoint)),
      _processors(desc.processors) {
    // From here on the interaction is never Default, so Evaluate needs to tell only Press from the
    // rest.
    if (_interaction == Interaction::Default)
        _interaction = _type == ValueType::Button ? Interaction::Press : Interaction::Value;
}

bool Action::IsEnabled() const {
    return _enabled && _map->IsEnabled();
}

void Action::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!enabled) Cancel();
}

bool Action::ResolvePath(const std::string& path, ControlPath& out) {
    std::string why;
    auto parsed = ParseControlPath(path, &why);
    if (!parsed) {
        Log::Error("Input action \"{}/{}\": bad control path \"{}\": {}", _map->Name(), _name, path, why);
        return false;
    }
    out = std::move(*parsed);
    // The slot is looked up once here, so reading a virtual control needs no search by name.
    if (out.device == DeviceKind::Virtual) out.control = _system->VirtualSlot(out.virtualName);
    return true;
}

bool Action::AddBinding(const BindingDesc& desc) {
    // Filled locally and stored only after its paths have resolved, so a bad path leaves no
    // half-built binding behind.
    Binding b;
    b.kind = desc.composite;
    b.normalize = desc.normalize;
    b.processors = desc.processors;
    auto resolveAll = [&](const std::vector<std::string>& paths, std::vector<ControlPath>& out) {
        for (const std::string& p : paths) {
            ControlPath c;
            if (!ResolvePath(p, c)) return false;
            out.push_back(std::move(c));
        }
        return true;
    };
    switch (desc.composite) {
        case CompositeKind::None:
            if (!ResolvePath(desc.path, b.control)) return false;
            b.twoDimensional = IsTwoDimensional(b.control);
            break;
        case CompositeKind::Vector2D:
            // The order of parts is up, down, left, right, and ReadBinding depends on it.
            if (!resolveAll(desc.up, b.parts[0]) || !resolveAll(desc.down, b.parts[1]) ||
                !resolveAll(desc.left, b.parts[2]) || !resolveAll(desc.right, b.parts[3]))
                return false;
            b.twoDimensional = true;
            break;
        case CompositeKind::Axis1D:
            if (!resolveAll(desc.negative, b.parts[0]) || !resolveAll(desc.positive, b.parts[1]))
                return false;
            break;
    }
    _bindings.push_back(std::move(b));
    return true;
}

Vector2 Action::ReadBinding(const Binding& b, const DeviceState& devices) const {
    Vector2 v{0, 0};
    switch (b.kind) {
        case CompositeKind::None:
            v = devices.Read(b.control);
            break;
        case CompositeKind::Vector2D: {
            // x is right minus left and y is up minus down, so opposite keys cancel out.
            v = {ReadPart(b.parts[3], devices) - ReadPart(b.parts[2], devices),
                 ReadPart(b.parts[0], devices) - ReadPart(b.parts[1], devices)};
            const float length = glm::length(v);
            // Up and right together give (1, 1), of length 1.414, which becomes about (0.707,
            // 0.707). The length test avoids dividing by zero when nothing is held.
            if (b.normalize && length > 1e-6f) v /= length;
            break;
        }
        case CompositeKind::Axis1D:
            v = {ReadPart(b.parts[1], devices) - ReadPart(b.parts[0], devices), 0};
            break;
    }
    v = ApplyProcessors(b.processors, v, b.twoDimensional);
    // Into the action's shape.
    switch (_type) {
        case ValueType::Button:
            // Any direction can press a button: a stick at (0.6, 0.8) gives 1. An axis keeps only
            // x and drops the rest.
            return {glm::length(v), 0};
        case ValueType::Axis:
            return {v.x, 0};
        case ValueType::Vector2:
            return v;
    }
    return v;
}

Vector2 Action::ComputeValue(const DeviceState& devices) const {
    Vector2 best{0, 0};
    // Starting below zero lets the first binding win even at rest. On a tie the earlier binding
    // stays.
    float bestMagnitude = -1;
    for (const Binding& b : _bindings) {
        const Vector2 v = ReadBinding(b, devices);
        // Squared length is enough for comparing and saves a square root.
        const float m = glm::dot(v, v);
        if (m > bestMagnitude) {
            bestMagnitude = m;
            best = v;
        }
    }
    return ApplyProcessors(_processors, best, _type == ValueType::Vector2);
}

bool Action::ThisUpdate(int64_t at) const {
    return at >= 0 && at == _system->UpdateCount();
}

ActionPhase Action::Phase() const {
    // Canceled is visible only in the update where it happened; later calls report Waiting
    // although the stored phase is unchanged.
    if (_phase == ActionPhase::Canceled && !ThisUpdate(_canceledAt)) return ActionPhase::Waiting;
    return _phase;
}

void Action::Raise(ActionPhase phase) {
    // The phase and its time are stored before the callbacks run, so a callback that queries this
    // action sees the new state.
    _phase = phase;
    const int64_t now = _system->UpdateCount();
    const ActionContext ctx{*this, phase};
    switch (phase) {
        case ActionPhase::Started:
            _startedAt = now;
            Started.Raise(ctx);
            break;
        case ActionPhase::Performed:
            _performedAt = now;
            Performed.Raise(ctx);
            break;
        case ActionPhase::Canceled:
            _canceledAt = now;
            Canceled.Raise(ctx);
            break;
        case ActionPhase::Waiting:
            break;
    }
}

void Action::Evaluate(const DeviceState& devices) {
    if (!IsEnabled()) return;
    const Vector2 value = ComputeValue(devices);
    const Vector2 old = _value;
    _value = value;

    const float actuation = glm::length(value);
    const bool wasPressed = _pressed;
    if (!_pressed && actuation > 0 && actuation >= _pressPoint) {
        _pressed = true;
        _pressedAt = _system->UpdateCount();
    } else if (_pressed && (actuation <= 0 || actuation < _pressPoint * 0.75f)) {
        _pressed = false;
        _releasedAt = _system->UpdateCount();
    }

    // A callback may disable this action or its map (which cancels it): stop as soon as that happens.
    if (_interaction == Interaction::Press) {
        if (_pressed && !wasPressed) {
            Raise(ActionPhase::Started);
            // Both tests are needed: a callback may disable the action and enable it again, which
            // leaves it enabled but with the phase Canceled.
            if (IsEnabled() && _phase == ActionPhase::Started) Raise(ActionPhase::Performed);
        } else if (!_pressed && wasPressed && InProgress()) {
            Raise(ActionPhase::Canceled);
        }
        return;
    }
    // A value that is held steady raises nothing; only a change does.
    if (value == old) return;
    const bool atRest = value == Vector2{0, 0};
    if (!InProgress()) {
        if (atRest) return;
        Raise(ActionPhase::Started);
        if (IsEnabled() && _phase == ActionPhase::Started) Raise(ActionPhase::Performed);
    } else if (atRest) {
        Raise(ActionPhase::Canceled);
    } else {
        Raise(ActionPhase::Performed);
    }
}

void Action::Cancel() {
    const int64_t now = _system->UpdateCount();
    if (_pressed) _releasedAt = now;
    _pressed = false;
    _value = {0, 0};
    // Raised last, so callbacks see the value and the press already cleared. A control still held
    // when the action is enabled again therefore counts as a new start.
    if (InProgress()) Raise(ActionPhase::Canceled);
}

ActionMap::ActionMap(InputSystem& system, std::string name, bool enabled)
    : _system(&system), _name(std::move(name)), _enabled(enabled) {}

void ActionMap::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // Set before the actions are canceled, so their callbacks already find the map disabled.
    _enabled = enabled;
    if (enabled) return;
    // Goes by index and reads the size each time, so a callback that adds an action does not
    // invalidate the loop.
    for (size_t i = 0; i < _actions.size(); ++i)
        _actions[i]->Cancel();
}

Action* ActionMap::AddAction(const ActionDesc& desc) {
    if (desc.name.empty() || FindAction(desc.name)) {
        Log::Error("Input map \"{}\": cannot add action \"{}\": {}", _name, desc.name,
                   desc.name.empty() ? "no name" : "the name is taken");
        return nullptr;
    }
    // Held by pointer so that an Action keeps its address when the list grows; callers keep the
    // pointer returned below.
    _actions.push_back(std::unique_ptr<Action>(new Action(*this, *_system, desc)));
    Action* action = _actions.back().get();
    // A binding with a bad path is logged and left out, and the action is still returned with the
    // others.
    for (const BindingDesc& b : desc.bindings)
        action->AddBinding(b);
    return action;
}

Action* ActionMap::FindAction(std::string_view name) const {
    for (const auto& a : _actions)
        if (a->Name() == name) return a.get();
    return nullptr;
}

}  // namespace Engine::Input
