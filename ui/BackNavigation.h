#pragma once
// The one way back for Esc, the gamepad's Start and a phone's Back key ("UI/Back"): it closes the pause,
// opens it over a running battle and leaves the map list for the menu. While a death or countdown panel is up
// it does nothing: those panels are left only through their own buttons.
#include "engine/core/Behaviour.h"

class BackNavigation : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(BackNavigation, Engine::Behaviour)
public:
    void OnFrame() override;
    /// One step back from what is open now.
    void Back();
};
