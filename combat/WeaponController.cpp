/*
 * Publishes one controller through Instance and draws random starting weapons from its list, while
 * Instance and the spawn switches are static and so need the registered reset to keep old values
 * out of the next world.
 */
#include "combat/WeaponController.h"

#include "combat/WeaponInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "frame/MyUtility.h"

#include <random>

ENGINE_REGISTER(WeaponController) {
    t.Field("_baseWeapons", &WeaponController::_baseWeapons)
        .Field("_unarmedWeapon", &WeaponController::_unarmedWeapon);
}

namespace {
[[maybe_unused]] const bool kSwitchesResetWithEachWorld = Engine::ResetWithEachWorld([] {
    WeaponController::Instance.Reset();
    WeaponController::IsUnarmedStartFeature = false;
    WeaponController::IsArmedOnSpawn = false;
});
}  // namespace

// The remote settings' configs-fetched subscription (its handler does nothing) joins here with that service.
void WeaponController::OnCreate() {
    // A controller created later replaces the earlier one here.
    Instance = this;
}

const WeaponInfo* WeaponController::GetRandomBaseWeapon() const {
    if (_baseWeapons.empty()) {
        Engine::Log::Error("WeaponController on \"{}\" lists no base weapons", GetGameObject().Path());
        return nullptr;
    }
    // Both bounds are inclusive, so four weapons give indexes 0 to 3. With an empty list size() -
    // 1 would wrap to a huge index, which is why the empty case returns first.
    std::uniform_int_distribution<size_t> pick(0, _baseWeapons.size() - 1);
    return _baseWeapons[pick(StaticFunctions::Random())];
}
