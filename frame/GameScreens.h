#pragma once
// The screens the game flow opens. The interface sits above the game flow, so its panel manager implements
// these and registers itself; with no interface loaded the requests do nothing.
#include "engine/core/Behaviour.h"
#include "frame/GameMode.h"

class IGameScreens {
public:
    virtual ~IGameScreens() = default;

    /// The panel shown while a scene loads.
    virtual void ShowLoading() = 0;
    virtual void ShowMenu() = 0;
    virtual void ShowBattle() = 0;
    /// Sets the battle panel up for the mode.
    virtual void ShowGameMode(GameMode mode) = 0;

    /// The registered screens; null when none were registered or their behaviour has been destroyed.
    static IGameScreens* Current() { return _owner.Get() ? _screens : nullptr; }
    /// `screens` is a behaviour; it stays in use until it is destroyed or another registers.
    template <class T>
    static void Register(T& screens) {
        _owner = static_cast<Engine::Behaviour*>(&screens);
        _screens = &screens;
    }

private:
    static inline Engine::Ref<Engine::Behaviour> _owner;
    static inline IGameScreens* _screens = nullptr;
};
