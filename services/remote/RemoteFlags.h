#pragma once
// The tuning switches that come from the remote configuration, as the rest of the game reads them. They hold
// the built-in defaults until the remote settings service writes what it fetched; every world starts from
// them.

struct RemoteFlags {
    static inline bool AppStartAd = false;
    static inline bool GameSceneStartAd = false;
    static inline bool MoveTutorialAdToComplete = false;
    static inline bool ShowBoostsPanel = false;
    /// Whether a weapon lying on the map may be an ad pickup.
    static inline bool WeaponPickupAds = false;
    static inline bool TimerAd = false;

    /// Back to the built-in defaults.
    static void Reset();
};
