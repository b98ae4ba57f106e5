#pragma once
// Keeps one random weapon lying on each of its spawn points; a point whose weapon was taken gets a new one a
// minute later.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <vector>

class MySpawnPoint;
class WeaponInfo;
namespace Engine {
class Template;
}

class WeaponSpawner : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(WeaponSpawner, Engine::Behaviour)
public:
    /// Seconds from a weapon being taken to its point taking a new one.
    static constexpr float kAvailableDelay = 60;

    void OnCreate() override;
    void OnStart() override { SpawnWeapons(); }

    void SpawnWeapons();
    /// A random weapon on the point, unless it already holds one.
    void SpawnWeapon(MySpawnPoint& spawnPoint);
    void OnSpawnPointBecomeAvailable(MySpawnPoint& spawnPoint) { SpawnWeapon(spawnPoint); }

    const std::vector<Engine::Ref<MySpawnPoint>>& SpawnPoints() const { return _spawnPoints; }

private:
    /// The first template whose pickable gives `info`; null when none does.
    Engine::Template* TemplateFor(const WeaponInfo* info) const;

    Engine::Ref<Engine::Transform> _spawnPointsHolder;
    std::vector<const WeaponInfo*> _weaponInfos;
    std::vector<Engine::Template*> _pickableTemplates;
    std::vector<Engine::Ref<MySpawnPoint>> _spawnPoints;
};
