#pragma once
// Ties a spawned ally of the game to its kit character: the spawner's patrol area goes to the kit's brain,
// and a hit on the game's health makes the body flinch.
#include "engine/core/Behaviour.h"
#include "npc/Spawners.h"

class HealthController;

namespace MyNpc {

class AllyLink : public Engine::Behaviour, public IPatrolAreaUser {
    ENGINE_BEHAVIOUR(AllyLink, Engine::Behaviour)
public:
    void OnStart() override;
    /// The area's PatrolArea becomes the brain's route (an area without one is logged and ignored).
    void SetPatrolArea(Engine::GameObject* area) override;

private:
    void HandleHealthChanged(float hp, float maxHp);

    Engine::Ref<HealthController> _health;
    float _lastHp = -1;
};

}  // namespace MyNpc
