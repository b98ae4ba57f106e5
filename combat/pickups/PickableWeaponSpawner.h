#pragma once
// Lays one pickable weapon on each of its points once, going through its templates so that none repeats
// before every one has been used.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <vector>

class WeaponPickable;
namespace Engine {
class Template;
}

class PickableWeaponSpawner : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(PickableWeaponSpawner, Engine::Behaviour)
public:
    void OnStart() override;

    void SpawnForAllPoints();
    /// The pickable made there, or null when there was nothing to make.
    WeaponPickable* SpawnForOnePoint(const Engine::Transform& spawnPoint);
    /// The next template of the cycle; null (and an error line) when none is set.
    Engine::Template* GetWeaponTemplate();

    const std::vector<Engine::Template*>& UsedWeapons() const { return _usedWeapons; }

private:
    bool _spawnOnStart = false;
    Engine::Ref<Engine::Transform> _spawnParent;
    Engine::Vector3 _spawnPositionOffset{0, 0, 0};
    float _adChance = 0;
    std::vector<Engine::Template*> _weaponsTemplates;
    std::vector<Engine::Ref<Engine::Transform>> _spawnPoints;
    std::vector<Engine::Template*> _usedWeapons;
};
