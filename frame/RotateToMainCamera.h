#pragma once
// Turns its object like the main camera every frame, so labels and sprites face the viewer.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class RotateToMainCamera : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(RotateToMainCamera, Engine::Behaviour)
public:
    void OnFrame() override;

private:
    Engine::Ref<Engine::Transform> _mainCamera;
};
