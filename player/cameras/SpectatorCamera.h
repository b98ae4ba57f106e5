#pragma once
// A map's fixed overview camera: it draws only while no player body is shown (the first-person player
// lying dead), so a living player never pays for a second full view behind its own.
#include "engine/core/Behaviour.h"

class SpectatorCamera : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(SpectatorCamera, Engine::Behaviour)
public:
    void OnStart() override { Refresh(); }
    void OnAfterFrame() override { Refresh(); }

    /// Switches the camera on this object on or off for the frame about to be drawn.
    void Refresh();
};
