/*
 * Passes advertisement requests to the registered provider, or answers them at once when there is
 * none. The provider is held as a pair: a plain interface pointer to call, and a reference to its
 * behaviour that tells whether it still exists. Requests go through Provider, which checks the
 * second before giving out the first.
 */
#include "services/ads/Ads.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <array>

namespace {

// Indexed by the enum's value, so the order must follow AdPlacement: Revive is 6 and so is its
// name here. A new placement needs its name at the same position and a larger array size.
constexpr std::array<std::string_view, 21> placementNames = {"Undefined",
                                                             "AppStart",
                                                             "GameSceneStart",
                                                             "NoMoney",
                                                             "StoryLevelStart",
                                                             "BoostClaimAll",
                                                             "Revive",
                                                             "WeaponOnStart",
                                                             "WeaponOnRespawn",
                                                             "RocketLauncherButton",
                                                             "GrenadeLauncherButton",
                                                             "GrenadeButton",
                                                             "MenuLoaded",
                                                             "Timer",
                                                             "UnlockNextbot",
                                                             "UnlockAgentMode",
                                                             "UnlockToiletMode",
                                                             "UnlockSpawnItem",
                                                             "RemoveAllWandMeButton",
                                                             "SandboxStart",
                                                             "WeaponPickUp"};

Engine::Ref<Engine::Behaviour> owner;
IAdsProvider* provider = nullptr;

// Initializing this constant registers the reset at program start; the value itself is not used.
// Without the reset a provider could carry over from one world to the next.
[[maybe_unused]] const bool resetRegistered = Engine::ResetWithEachWorld([] {
    owner = nullptr;
    provider = nullptr;
});

}  // namespace

std::string_view AdPlacementName(AdPlacement placement) {
    // A negative value turns into a huge index, so the single comparison below catches both ends
    // of the range.
    auto index = static_cast<size_t>(placement);
    return index < placementNames.size() ? placementNames[index] : placementNames[0];
}

namespace Ads {

IAdsProvider* Provider() {
    return owner.Get() ? provider : nullptr;
}

// Owner and provider must change together, or the liveness check would be about a different object
// than the one called.
void Detail::SetProvider(Engine::Behaviour* newOwner, IAdsProvider* newProvider) {
    owner = newOwner;
    provider = newProvider;
}

// Only the current provider can remove itself: if A registers, then B, a late call for A leaves B
// in place. The pointer is compared and never followed.
void UnregisterProvider(const IAdsProvider* gone) {
    if (provider == gone) Detail::SetProvider(nullptr, nullptr);
}

void ShowInterstitial(AdPlacement placement, IShowAd* requester) {
    if (IAdsProvider* ads = Provider()) {
        ads->ShowInterstitial(placement, requester);
        return;
    }
    Engine::Log::Info("AD Interstitial. Placement '{}'.", AdPlacementName(placement));
    // The callback runs before this function returns, so a requester must be ready for OnAdShown
    // while still making its request.
    if (requester) requester->OnAdShown();
}

void ShowRewardedVideo(IShowAd* requester, AdPlacement placement) {
    if (IAdsProvider* ads = Provider()) {
        ads->ShowRewardedVideo(requester, placement);
        return;
    }
    if (requester) requester->OnAdShown();
}

}  // namespace Ads
