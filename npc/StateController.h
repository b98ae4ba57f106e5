#pragma once
// The generic state machine: a state is a behaviour on the controller's object that exists only while it is
// the current state (created on entry, destroyed on exit), so it keeps nothing from one visit to the next.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

#include <vector>

class StateController;

class StateBase : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(StateBase, Engine::Behaviour)
public:
    /// Derived states call the base first.
    virtual void OnStart(StateController* controller) { _controller = controller; }
    /// Destroys this state; derived states call the base first, then clean up.
    virtual void OnEnd();

    template <class T>
    void SwitchState();

protected:
    StateController* Controller() const { return _controller.Get(); }

private:
    Engine::Ref<StateController> _controller;
};

class StateController : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(StateController, Engine::Behaviour)
public:
    StateBase* State() const { return _state.Get(); }

    /// Makes a new T the current state; nothing happens when the current state already is a T.
    template <class T>
    void SwitchState() {
        static_assert(std::is_base_of_v<StateBase, T>);
        if (StateBase* current = _state.Get()) {
            if (dynamic_cast<T*>(current)) return;
            current->OnEnd();
        }
        T* next = GetGameObject().AddBehaviour<T>();
        _state = next;
        next->OnStart(this);
    }

    /// Destroys the current state without its OnEnd.
    void ForceRemoveCurrentState();

    template <class T>
    T* GetSubState() const {
        for (const auto& s : _subStates)
            if (T* t = dynamic_cast<T*>(s.Get())) return t;
        return nullptr;
    }
    template <class T>
    void AddSubState() {
        if (GetSubState<T>()) return;
        T* sub = GetGameObject().AddBehaviour<T>();
        _subStates.emplace_back(sub);
        sub->OnStart(this);
    }
    template <class T>
    void DeleteSubState() {
        T* sub = GetSubState<T>();
        if (!sub) return;
        sub->OnEnd();
        std::erase_if(_subStates, [&](const auto& r) { return r.Get() == sub; });
    }

private:
    Engine::Ref<StateBase> _state;
    std::vector<Engine::Ref<StateBase>> _subStates;
};

template <class T>
void StateBase::SwitchState() {
    if (StateController* c = _controller.Get()) c->SwitchState<T>();
}
