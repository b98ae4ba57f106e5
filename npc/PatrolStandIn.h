#pragma once
// A stand-in for the player's side until the player bodies exist: walks a patrol path, is chased and hit by
// the monsters and fires at the nearest one in range now and then. The player's own stand-in gets back up a
// few seconds after it falls; a spawned ally stays down (its spawner has already replaced it) and its body
// leaves the scene a few seconds later.
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "npc/Spawners.h"

#include <vector>

class HealthController;

class PatrolStandIn : public Engine::Behaviour, public IPatrolAreaUser {
    ENGINE_BEHAVIOUR(PatrolStandIn, Engine::Behaviour)
public:
    void OnStart() override;
    void OnFrame() override;
    bool IsDown() const { return _isDown; }
    /// Patrols the children of `area` in order (its waypoints), starting from the nearest.
    void SetPatrolArea(Engine::GameObject* area) override;

private:
    void OnDeath();
    void FireAtNearest();
    Engine::Routine GetUpLater();

    std::vector<Engine::Ref<Engine::Transform>> _waypoints;
    float _speed = 4;
    bool _getsUp = true;  // false: stays down and is removed `_removeDelay` seconds after falling
    float _getUpDelay = 3;
    float _removeDelay = 4;
    float _shotDamage = 0;  // 0: never fires
    float _shotInterval = 1;
    float _shotRange = 12;
    float _shotTimer = 0;
    Engine::Ref<HealthController> _health;
    size_t _next = 0;
    bool _isDown = false;
};
