#pragma once
// What a combat NPC looks and sounds like: its states call these four on entry and the view turns them into
// animator parameters, tweens, sounds and effects.
#include "engine/core/Behaviour.h"

namespace MyNpc {

class View : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(View, Engine::Behaviour)
public:
    virtual void Move() = 0;
    virtual void Attack() = 0;
    virtual void Die() = 0;
    virtual void Idle() = 0;
};

}  // namespace MyNpc
