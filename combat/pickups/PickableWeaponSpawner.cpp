/*
 * Instantiates weapon pickables at a list of points, choosing templates in random cycles.
 * SpawnForAllPoints, run at start if so configured or called by name, hands each live point to
 * SpawnForOnePoint, which asks GetWeaponTemplate for the next template. The used list is shared by
 * all these calls, so a cycle carries on from one point, or one round of spawning, to the next.
 * Nothing here watches the pickables afterwards or refills a point.
 */
#include "combat/pickups/PickableWeaponSpawner.h"

#include "combat/pickups/WeaponPickable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "frame/MyUtility.h"

#include <algorithm>

ENGINE_REGISTER(PickableWeaponSpawner) {
    t.Field("_spawnOnStart", &PickableWeaponSpawner::_spawnOnStart)
        .Field("_spawnParent", &PickableWeaponSpawner::_spawnParent)
        .Field("_spawnPositionOffset", &PickableWeaponSpawner::_spawnPositionOffset)
        .Field("_adChance", &PickableWeaponSpawner::_adChance)
        .Field("_weaponsTemplates", &PickableWeaponSpawner::_weaponsTemplates)
        .Field("_spawnPoints", &PickableWeaponSpawner::_spawnPoints);
    t.Method("SpawnForAllPoints", &PickableWeaponSpawner::SpawnForAllPoints);
}

void PickableWeaponSpawner::OnStart() {
    if (_spawnOnStart) SpawnForAllPoints();
}

void PickableWeaponSpawner::SpawnForAllPoints() {
    // The loop runs over a copy, so code started by a spawn can change _spawnPoints without
    // breaking the iteration. References whose transform is gone are skipped.
    const std::vector<Engine::Ref<Engine::Transform>> points = _spawnPoints;
    for (const Engine::Ref<Engine::Transform>& point : points)
        if (Engine::Transform* p = point.Get()) SpawnForOnePoint(*p);
}

WeaponPickable* PickableWeaponSpawner::SpawnForOnePoint(const Engine::Transform& spawnPoint) {
    Engine::Template* source = GetWeaponTemplate();
    if (!source) return nullptr;
    Engine::Transform* parent = _spawnParent.Get();
    Engine::GameObject* made = Engine::World::Current()->Instantiate(
        *source, spawnPoint.Position() + _spawnPositionOffset, Engine::Quaternion(1, 0, 0, 0),
        parent ? &parent->GetGameObject() : nullptr);
    WeaponPickable* pickable = made ? made->GetBehaviour<WeaponPickable>() : nullptr;
    if (!pickable) {
        Engine::Log::Error("PickableWeaponSpawner on '{}': template '{}' carries no WeaponPickable",
                           GetGameObject().Name(), source->Path());
        return nullptr;
    }
    // The spawner decides the ad state now; the pickable's own roll at start would overrule it.
    pickable->SetRandomAdAtStartActive(false);
    // This also rolls the ad state at once, so the caller receives a pickable whose state is
    // already settled.
    pickable->SetAdChance(_adChance);
    return pickable;
}

Engine::Template* PickableWeaponSpawner::GetWeaponTemplate() {
    if (_weaponsTemplates.empty()) {
        Engine::Log::Error("PickableWeaponSpawner on '{}': no valid pickable weapon template is set",
                           GetGameObject().Name());
        return nullptr;
    }
    // A new cycle once every template was used. A template listed twice counts as used with its first
    // pick, so the cycle also ends when nothing unused is left, before the used list grows that long.
    const bool unusedLeft = std::any_of(_weaponsTemplates.begin(), _weaponsTemplates.end(), [&](auto* t) {
        return std::find(_usedWeapons.begin(), _usedWeapons.end(), t) == _usedWeapons.end();
    });
    // With templates A, A and B, the picks A and B leave two used entries against three listed;
    // the size test alone would not end the cycle, but nothing unused is left, so the list is
    // cleared. With a single template it is cleared on each call after the first, and that
    // template repeats.
    if (_usedWeapons.size() >= _weaponsTemplates.size() || !unusedLeft) _usedWeapons.clear();
    Engine::Template* chosen = StaticFunctions::GetRandomElement(_weaponsTemplates, _usedWeapons);
    _usedWeapons.push_back(chosen);
    return chosen;
}
