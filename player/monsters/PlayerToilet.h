#pragma once
// The toilet monster the player drives in the toilets-hunt-agents mode. It only shows and hides; it kills
// with the damage zone it carries, and walks and looks through the body's other behaviours.
#include "engine/core/Behaviour.h"

class PlayerToilet : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(PlayerToilet, Engine::Behaviour)
public:
    void Show();
    void Hide();
};
