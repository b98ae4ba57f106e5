#pragma once
// An abstract state of a scene (the game defines none yet); scene managers switch them with SetState<T>.
#include <memory>

class GameState {
public:
    virtual ~GameState() = default;
    virtual void OnEnter() {}
    virtual void OnExit() {}
};

/// Holds the current state of a scene manager.
class GameStateHolder {
public:
    template <class T>
    void SetState() {
        if (_state) _state->OnExit();
        _state = std::make_unique<T>();
        _state->OnEnter();
    }
    GameState* Current() const { return _state.get(); }

private:
    std::unique_ptr<GameState> _state;
};
