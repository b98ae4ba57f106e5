#include "combat/pickups/MySpawnPoint.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(MySpawnPoint) {
    t.Method("OnBecomeAvailable", &MySpawnPoint::OnBecomeAvailable);
}

void MySpawnPoint::Init(BecomeAvailableCallback callback, float availableDelay) {
    _becomeAvailableCallback = std::move(callback);
    _availableDelay = availableDelay;
}

void MySpawnPoint::OnBecomeAvailable() {
    StartRoutine(AvailableDelayRoutine(_availableDelay));
}

Engine::Routine MySpawnPoint::AvailableDelayRoutine(float delaySec) {
    co_await Engine::WaitForSeconds{delaySec};
    _isOccupied = false;
    // Copied: the callback may Init this point again while it runs.
    if (BecomeAvailableCallback callback = _becomeAvailableCallback) callback(*this);
}
