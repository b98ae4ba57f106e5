#pragma once
// Turns its object like the cameras manager's active camera after every frame (once the cameras have moved),
// so labels and sprites face the viewer whichever view is on.
#include "engine/core/Behaviour.h"

class RotateToCamera : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(RotateToCamera, Engine::Behaviour)
public:
    void OnAfterFrame() override;
};
