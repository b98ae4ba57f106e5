#pragma once
// A pressable interface button: authored click callbacks plus code listeners, in that order. Tint states
// and usability come from Control; a pointer press and release on the button clicks it.
#include "engine/core/CallbackList.h"
#include "engine/core/Event.h"
#include "engine/ui/Control.h"

namespace Engine::UI {

class Button : public Control, public IPointerClickHandler {
    ENGINE_BEHAVIOUR(Button, Control)
public:
    /// Authored in the scene.
    CallbackList<> onClick;
    /// Listeners added by code, called after the authored ones, in the order they were added.
    Event<> Clicked;

    /// Presses the button as a player would: ignored unless it is usable (interactable, active and enabled,
    /// not under a non-interactable canvas group). Returns whether the click was delivered.
    bool Click();

    void OnPointerClick(PointerEvent& e) override;
};

}  // namespace Engine::UI
