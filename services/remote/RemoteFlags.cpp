/*
 * Sets every remote switch back to false for each world, since the header's initial values apply
 * only once per process.
 */
#include "services/remote/RemoteFlags.h"

#include "engine/core/World.h"

void RemoteFlags::Reset() {
    AppStartAd = false;
    GameSceneStartAd = false;
    MoveTutorialAdToComplete = false;
    ShowBoostsPanel = false;
    WeaponPickupAds = false;
    TimerAd = false;
}

namespace {
[[maybe_unused]] const bool resetRegistered = Engine::ResetWithEachWorld([] { RemoteFlags::Reset(); });
}
