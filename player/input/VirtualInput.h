#pragma once
// Base of the on-screen adapters: each drives one virtual control of the input system (its control path)
// with a value every frame, which the actions bound to that path see in the next frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/input/touch/TouchOutput.h"

#include <string>
#include <utility>

namespace MyCustomInput {

class VirtualInput : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(VirtualInput, Engine::Behaviour)
public:
    const std::string& ControlPathInternal() const { return _controlPath; }
    void SetControlPathInternal(std::string path) { _controlPath = std::move(path); }

protected:
    void Send(Engine::Vector2 value);
    void Send(float value) { Send(Engine::Vector2{value, 0}); }

    std::string _controlPath;

private:
    Engine::Input::VirtualOutput _output;
};

}  // namespace MyCustomInput
