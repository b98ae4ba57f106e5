/*
 * Frees a spawn point some time after its thing was taken and then tells the placer, which must
 * have set callback and delay through Init beforehand.
 */
#include "combat/pickups/MySpawnPoint.h"

#include "engine/core/ReflectImpl.h"
#include "frame/MyUtility.h"

ENGINE_REGISTER(MySpawnPoint) {
    t.Field("_availableDelay", &MySpawnPoint::_availableDelay);
    t.Method("OnBecomeAvailable", &MySpawnPoint::OnBecomeAvailable);
}

void MySpawnPoint::Init(BecomeAvailableCallback callback, float availableDelay) {
    _becomeAvailableCallback = std::move(callback);
    _availableDelay = availableDelay;
}

void MySpawnPoint::OnBecomeAvailable() {
    StartRoutine(AvailableDelayRoutine(_availableDelay));
}

// The delay is a copy, so an Init during the wait does not change it, but the callback is read
// after the wait and is then the newer one. The point is freed before the call because
// WeaponSpawner::SpawnWeapon refuses an occupied point.
Engine::Routine MySpawnPoint::AvailableDelayRoutine(float delaySec) {
    co_await MyUtility::GetWait(delaySec);
    _isOccupied = false;
    // Copied: the callback may Init this point again while it runs.
    if (BecomeAvailableCallback callback = _becomeAvailableCallback) callback(*this);
}
