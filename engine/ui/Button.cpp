/*
 * Turns a pointer click or a call from code into one delivery to the button's callbacks.
 */
#include "engine/ui/Button.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::UI::Button) {
    t.Field("onClick", &Engine::UI::Button::onClick);
    t.Method("Click", &Engine::UI::Button::Click);
}

namespace Engine::UI {

bool Button::Click() {
    if (!IsInteractable()) return false;
    // An authored callback may destroy the button; the Ref then tests false and Clicked is not
    // touched.
    Ref<Button> self(this);
    onClick.Invoke();
    if (self) Clicked.Raise();
    return true;
}

void Button::OnPointerClick(PointerEvent&) {
    Click();
}

}  // namespace Engine::UI
