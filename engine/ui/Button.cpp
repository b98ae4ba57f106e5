#include "engine/ui/Button.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::UI::Button) {
    t.Field("interactable", &Engine::UI::Button::interactable);
    t.Field("onClick", &Engine::UI::Button::onClick);
    t.Method("Click", &Engine::UI::Button::Click);
}

namespace Engine::UI {

bool Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    Ref<Button> self(this);
    onClick.Invoke();
    if (self) Clicked.Raise();
    return true;
}

}  // namespace Engine::UI
