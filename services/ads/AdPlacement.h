#pragma once
// Where in the game an advertisement is asked for. The value's name is what the analytics report receives.
#include <string_view>

enum class AdPlacement : int {
    Undefined = 0,
    AppStart = 1,
    GameSceneStart = 2,
    NoMoney = 3,
    StoryLevelStart = 4,
    BoostClaimAll = 5,
    Revive = 6,
    WeaponOnStart = 7,
    WeaponOnRespawn = 8,
    RocketLauncherButton = 9,
    GrenadeLauncherButton = 10,
    GrenadeButton = 11,
    MenuLoaded = 12,
    Timer = 13,
    UnlockNextbot = 14,
    UnlockAgentMode = 15,
    UnlockToiletMode = 16,
    UnlockSpawnItem = 17,
    RemoveAllWandMeButton = 18,
    SandboxStart = 19,
    WeaponPickUp = 20,
};

/// The placement's name as written in data files and analytics ("Revive"); "Undefined" for a value out of
/// range.
std::string_view AdPlacementName(AdPlacement placement);
