/*
 * Forwards an adapter's value to the input system under its control path.
 */
#include "player/input/VirtualInput.h"

#include "engine/core/ReflectImpl.h"
#include "engine/input/InputSystem.h"

ENGINE_REGISTER(MyCustomInput::VirtualInput) {
    t.Field("_controlPath", &MyCustomInput::VirtualInput::_controlPath);
}

namespace MyCustomInput {

// Without an input system the value is dropped, not queued for later.
void VirtualInput::Send(Engine::Vector2 value) {
    if (Engine::Input::InputSystem* input = Engine::Input::InputSystem::Find())
        _output.Write(*input, _controlPath, value);
}

}  // namespace MyCustomInput
