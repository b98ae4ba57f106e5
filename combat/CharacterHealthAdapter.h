#pragma once
// On a character driven by the third-person kit: when the game's health dies, the kit's health takes a
// killing blow so the kit runs its own death for the character.
#include "combat/HealthController.h"
#include "engine/aikit/KitHealth.h"
#include "engine/core/Behaviour.h"

class CharacterHealthAdapter : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(CharacterHealthAdapter, Engine::Behaviour)
public:
    /// The damage that tells the kit its character died.
    static constexpr int DeathDamage = 999;

    void OnStart() override;
    /// The kit's health on this object, looked up on first use.
    Engine::AiKit::KitHealth* GetKitHealth();
    /// The game's health on this object, looked up on first use.
    HealthController* MyHealth();

private:
    void HandleDeath();

    Engine::Ref<Engine::AiKit::KitHealth> _kitHealth;
    Engine::Ref<HealthController> _myHealth;
};
