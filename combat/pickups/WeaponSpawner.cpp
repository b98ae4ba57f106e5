/*
 * Fills spawn points with random weapon pickables and refills them in a loop driven by callbacks.
 * OnCreate collects the points, so it has to run before SpawnWeapons. Taking a pickable calls
 * OnBecomeAvailable on its point; after the delay the point frees itself and calls back here, and
 * SpawnWeapon runs again for that point alone. A spawn that fails leaves the point unoccupied and
 * starts no timer, so the point waits for another SpawnWeapons call.
 */
#include "combat/pickups/WeaponSpawner.h"

#include "combat/WeaponInfo.h"
#include "combat/pickups/MySpawnPoint.h"
#include "combat/pickups/WeaponPickable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "frame/MyUtility.h"

#include <random>

ENGINE_REGISTER(WeaponSpawner) {
    t.Field("_spawnPointsHolder", &WeaponSpawner::_spawnPointsHolder)
        .Field("_weaponInfos", &WeaponSpawner::_weaponInfos)
        .Field("_pickableTemplates", &WeaponSpawner::_pickableTemplates);
    t.Method("SpawnWeapons", &WeaponSpawner::SpawnWeapons);
}

void WeaponSpawner::OnCreate() {
    // Cleared first, so a repeated call cannot list a point twice, and a missing holder leaves the
    // list empty.
    _spawnPoints.clear();
    Engine::Transform* holder = _spawnPointsHolder.Get();
    if (!holder) {
        Engine::Log::Error("WeaponSpawner on '{}': no spawn points holder set; no weapons will lie about",
                           GetGameObject().Name());
        return;
    }
    for (MySpawnPoint* point : holder->GetGameObject().GetBehavioursInChildren<MySpawnPoint>(true))
        _spawnPoints.push_back(point);
}

void WeaponSpawner::SpawnWeapons() {
    // Copied: a spawn may end this behaviour's life and with it the list.
    const std::vector<Engine::Ref<MySpawnPoint>> points = _spawnPoints;
    for (const Engine::Ref<MySpawnPoint>& point : points)
        if (MySpawnPoint* p = point.Get()) SpawnWeapon(*p);
}

Engine::Template* WeaponSpawner::TemplateFor(const WeaponInfo* info) const {
    for (Engine::Template* candidate : _pickableTemplates) {
        if (!candidate) continue;
        // The prototype is inspected in place, so finding the match creates no object in the
        // world.
        const WeaponPickable* pickable = candidate->Prototype().GetBehaviour<WeaponPickable>();
        if (pickable && pickable->Info() == info) return candidate;
    }
    return nullptr;
}

void WeaponSpawner::SpawnWeapon(MySpawnPoint& spawnPoint) {
    // This makes a repeated SpawnWeapons harmless to filled points. A point also counts as
    // occupied during the delay after its weapon was taken, so it is not refilled early.
    if (spawnPoint.IsOccupied()) return;
    if (_weaponInfos.empty()) {
        Engine::Log::Error("WeaponSpawner on '{}': no weapons listed; spawn point '{}' stays empty",
                           GetGameObject().Name(), spawnPoint.GetGameObject().Name());
        return;
    }
    // Each list entry is equally likely, so a weapon listed twice among four entries comes up half
    // the time. The empty list was turned away above, as size() - 1 would wrap.
    std::uniform_int_distribution<size_t> pick(0, _weaponInfos.size() - 1);
    const WeaponInfo* info = _weaponInfos[pick(StaticFunctions::Random())];
    Engine::Template* source = TemplateFor(info);
    if (!source) {
        Engine::Log::Error(
            "WeaponSpawner on '{}': no pickable template gives weapon '{}'; spawn point '{}' "
            "stays empty",
            GetGameObject().Name(), info ? info->AssetPath() : std::string("(none)"),
            spawnPoint.GetGameObject().Name());
        return;
    }
    Engine::GameObject* made = Engine::World::Current()->Instantiate(*source, spawnPoint.Trns().Position(),
                                                                     Engine::Quaternion(1, 0, 0, 0));
    WeaponPickable* pickable = made ? made->GetBehaviour<WeaponPickable>() : nullptr;
    if (!pickable) return;
    // The callbacks hold references that are tested when called, not raw pointers, since the
    // pickable, the point and this spawner can each disappear before the others.
    Engine::Ref<MySpawnPoint> point = &spawnPoint;
    pickable->Init([point] {
        if (MySpawnPoint* p = point.Get()) p->OnBecomeAvailable();
    });
    Engine::Ref<WeaponSpawner> self = this;
    spawnPoint.Init(
        [self](MySpawnPoint& freed) {
            if (WeaponSpawner* spawner = self.Get()) spawner->OnSpawnPointBecomeAvailable(freed);
        },
        kAvailableDelay);
    // Set only once the pickable exists and both callbacks are in place, so an occupied point has
    // a way to become free again.
    spawnPoint.Occupy(true);
}
