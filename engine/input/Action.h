#pragma once
// Actions: a named value fed by any number of bindings, with phases, callbacks and per-frame polling.
//
// Every binding of an action is read and the strongest one (largest magnitude) is the action's value, so
// keyboard, gamepad and on-screen controls drive the same action side by side. Phases run inside the
// input update; "this frame" means since the last input update.
#include "engine/core/Event.h"
#include "engine/input/ActionDesc.h"
#include "engine/input/ControlPath.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine::Input {

class Action;
class ActionMap;
class DeviceState;
class InputSystem;

enum class ActionPhase : uint8_t {
    Waiting,    // at rest
    Started,    // begun; performed follows in the same update for both interactions
    Performed,  // pressed, or holding a value away from rest
    Canceled,   // released or back at rest during this frame
};

/// What a phase callback receives.
struct ActionContext {
    const Action& action;
    ActionPhase phase;
    template <class T>
    T ReadValue() const;
};

class Action {
public:
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    const std::string& Name() const { return _name; }
    ActionMap& Map() const { return *_map; }
    ValueType Type() const { return _type; }
    Interaction Mode() const { return _interaction; }

    /// Enabled when both the action and its map are.
    bool IsEnabled() const;
    /// Disabling cancels a running action at once (its Canceled callbacks run inside this call).
    void SetEnabled(bool enabled);

    /// Adds a binding; false and an error line when a path names no control.
    bool AddBinding(const BindingDesc& binding);
    size_t BindingCount() const { return _bindings.size(); }

    ActionPhase Phase() const;
    bool InProgress() const { return _phase == ActionPhase::Started || _phase == ActionPhase::Performed; }
    /// Actuation at or above the press point (any value type).
    bool IsPressed() const { return _pressed; }
    bool WasPressedThisFrame() const { return ThisUpdate(_pressedAt); }
    bool WasReleasedThisFrame() const { return ThisUpdate(_releasedAt); }
    bool WasStartedThisFrame() const { return ThisUpdate(_startedAt); }
    bool WasPerformedThisFrame() const { return ThisUpdate(_performedAt); }
    bool WasCanceledThisFrame() const { return ThisUpdate(_canceledAt); }

    /// float: the button or axis value (a vector's length); Vector2: the value (x only for 1D types);
    /// bool: IsPressed.
    template <class T>
    T ReadValue() const {
        if constexpr (std::is_same_v<T, float>)
            return _type == ValueType::Vector2 ? glm::length(_value) : _value.x;
        else if constexpr (std::is_same_v<T, Vector2>)
            return _value;
        else if constexpr (std::is_same_v<T, bool>)
            return _pressed;
        else
            static_assert(sizeof(T) == 0, "actions read as float, Vector2 or bool");
    }
    /// Length of the value (|x| for 1D types).
    float Magnitude() const { return glm::length(_value); }

    Event<const ActionContext&> Started;
    Event<const ActionContext&> Performed;
    Event<const ActionContext&> Canceled;

private:
    friend class ActionMap;
    friend class InputSystem;

    struct Binding {
        CompositeKind kind = CompositeKind::None;
        ControlPath control;
        bool twoDimensional = false;
        std::array<std::vector<ControlPath>, 4> parts;  // Vector2D: up, down, left, right; Axis1D: -, +
        bool normalize = true;
        std::vector<Processor> processors;
    };

    Action(ActionMap& map, InputSystem& system, const ActionDesc& desc);
    bool ResolvePath(const std::string& path, ControlPath& out);
    Vector2 ReadBinding(const Binding& binding, const DeviceState& devices) const;
    Vector2 ComputeValue(const DeviceState& devices) const;
    /// Reads the bindings and runs phases; called by the input system.
    void Evaluate(const DeviceState& devices);
    /// Back to rest without reading devices (disable, and the map or action going away).
    void Cancel();
    void Raise(ActionPhase phase);
    bool ThisUpdate(int64_t at) const;

    ActionMap* _map;
    InputSystem* _system;
    std::string _name;
    ValueType _type;
    Interaction _interaction;
    float _pressPoint;
    std::vector<Processor> _processors;
    std::vector<Binding> _bindings;
    bool _enabled = true;

    Vector2 _value{0, 0};
    bool _pressed = false;
    ActionPhase _phase = ActionPhase::Waiting;
    int64_t _pressedAt = -1, _releasedAt = -1, _startedAt = -1, _performedAt = -1, _canceledAt = -1;
};

template <class T>
T ActionContext::ReadValue() const {
    return action.ReadValue<T>();
}

/// A named group of actions switched on and off together (e.g. gameplay vs. menus).
class ActionMap {
public:
    ActionMap(const ActionMap&) = delete;
    ActionMap& operator=(const ActionMap&) = delete;

    const std::string& Name() const { return _name; }
    bool IsEnabled() const { return _enabled; }
    /// Disabling cancels every running action of the map at once; enabling lets them read their controls
    /// again from the next input update (a control already held then counts as a new press).
    void SetEnabled(bool enabled);
    void Enable() { SetEnabled(true); }
    void Disable() { SetEnabled(false); }

    /// Adds an action with its bindings; null and an error line when the name is taken. Bindings with a
    /// bad path are left out (one error each).
    Action* AddAction(const ActionDesc& desc);
    Action* FindAction(std::string_view name) const;
    size_t ActionCount() const { return _actions.size(); }
    Action& GetAction(size_t index) const { return *_actions[index]; }

private:
    friend class InputSystem;
    ActionMap(InputSystem& system, std::string name, bool enabled);

    InputSystem* _system;
    std::string _name;
    bool _enabled;
    std::vector<std::unique_ptr<Action>> _actions;
};

}  // namespace Engine::Input
