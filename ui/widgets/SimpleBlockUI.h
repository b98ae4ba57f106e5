#pragma once
// A block of interface that is shown and hidden as a whole, optionally hiding itself after a while of real
// time, with a callback for whoever opened it.
#include "engine/core/Behaviour.h"

#include <functional>

// A subclass that overrides one Show keeps the others visible with `using SimpleBlockUI::Show;`.
class SimpleBlockUI : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(SimpleBlockUI, Engine::Behaviour)
public:
    /// The block's own object is active.
    bool IsShown() const;

    virtual void Show();
    /// Stores the callback (it runs on every later Hide, not just the next one), then shows.
    virtual void Show(std::function<void()> closeCallback);
    /// Shows, then hides after `showTime` seconds of real time; a second call restarts the wait.
    virtual void Show(float showTime);
    virtual void Hide();

private:
    Engine::Routine HideAfter(float seconds);

    bool _reportAnalytics = false;  // authored on the blocks, read by nobody yet
    std::function<void()> _closeCallback;
};
