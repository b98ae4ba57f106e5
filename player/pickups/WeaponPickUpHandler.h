#pragma once
// On the first-person body: walking into a pickable weapon's trigger takes it and puts that weapon in the
// player's hands.
#include "engine/core/Behaviour.h"
#include "engine/physics/behaviours/ContactListener.h"

#include <string>

class WeaponPickUpHandler : public Engine::Behaviour, public Engine::Physics::IContactListener {
    ENGINE_BEHAVIOUR(WeaponPickUpHandler, Engine::Behaviour)
public:
    void OnTriggerEnter(Engine::Physics::Collider& other) override;

private:
    std::string _pickupTag = "Pickup";
};
