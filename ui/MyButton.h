#pragma once
// Base of simple buttons: on its first start it listens to the button on its own object.
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"

class MyButton : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(MyButton, Engine::Behaviour)
public:
    Engine::UI::Button* Btn();
    void OnStart() override;
    virtual void OnClick() {}

private:
    Engine::Ref<Engine::UI::Button> _btn;
};
