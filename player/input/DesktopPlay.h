#pragma once
// Desktop play around a player body (the first-person player's, or a monster's): the mouse pointer is
// captured for mouse look once the player clicks into the game and freed while the game is paused (a pausing
// panel is open) or the body is down. The pause itself belongs to the interface's Back. Touch play never
// captures anything.
#include "engine/core/Behaviour.h"

class DesktopPlay : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(DesktopPlay, Engine::Behaviour)
public:
    void OnFrame() override;
    void OnAfterFrame() override;
    void OnDisable() override;

    /// Whether the pointer should be captured now.
    bool WantsPointer() const;

private:
    bool BodyShown() const;

    bool _engaged = false;  // the player clicked into the game since the last release
};
