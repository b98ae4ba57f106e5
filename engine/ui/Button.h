#pragma once
// A pressable interface button: authored click callbacks plus code listeners, in that order.
#include "engine/core/Behaviour.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Event.h"

namespace Engine::UI {

class Button : public Behaviour {
    ENGINE_BEHAVIOUR(Button, Behaviour)
public:
    bool interactable = true;
    /// Authored in the scene.
    CallbackList<> onClick;
    /// Listeners added by code, called after the authored ones, in the order they were added.
    Event<> Clicked;

    /// Presses the button as a player would: ignored unless it is active, enabled and interactable.
    /// Returns whether the click was delivered.
    bool Click();
};

}  // namespace Engine::UI
