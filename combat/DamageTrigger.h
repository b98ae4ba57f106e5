#pragma once
// A damage zone: every entry into its trigger volume by a collider whose object has one of the tags and a
// DamageHandler deals the damage once, then runs the authored reactions. Staying inside does not repeat it.
// The player's own zone (isPlayer) also shows each victim's experience label. The dead are not hit again.
#include "engine/core/Behaviour.h"
#include "engine/core/CallbackList.h"
#include "engine/physics/behaviours/ContactListener.h"

#include <string>
#include <vector>

class DamageTrigger : public Engine::Behaviour, public Engine::Physics::IContactListener {
    ENGINE_BEHAVIOUR(DamageTrigger, Engine::Behaviour)
public:
    void OnTriggerEnter(Engine::Physics::Collider& other) override;

    /// Run after each hit.
    Engine::CallbackList<> onDamageEvent;
    /// The zone belongs to the player's monster: every hit shows the victim's experience label.
    bool isPlayer = false;

private:
    std::vector<std::string> _tags;
    float _damage = 0;
};
