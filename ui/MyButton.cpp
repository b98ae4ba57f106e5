/*
 * Subscribes the virtual OnClick to the button on its own object, so a derived class only
 * overrides OnClick.
 */
#include "ui/MyButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(MyButton) {}

Engine::UI::Button* MyButton::Btn() {
    if (!_btn) _btn = GetBehaviour<Engine::UI::Button>();
    return _btn.Get();
}

void MyButton::OnStart() {
    if (Engine::UI::Button* b = Btn()) b->Clicked.Subscribe<&MyButton::OnClick>(this);
}
