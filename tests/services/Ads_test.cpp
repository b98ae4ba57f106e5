// The advertisement door: with no provider every request succeeds at once; a registered provider gets them
// until its behaviour is destroyed.
#include "services/ads/Ads.h"
#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"

#include <string>
#include <vector>

using namespace GameTest;

namespace {

// Counts OnAdShown calls, so a test can tell a request that succeeded at once from one that a
// provider still holds.
struct CountingRequester : IShowAd {
    int shown = 0;
    void OnAdShown() override { ++shown; }
};

}  // namespace

// Notes each request and never calls OnAdShown, so a requester's count stands still while this
// provider is the registered one. Being a behaviour, it can be created from scene JSON by its type
// name, and destroying its object ends its life.
class RecordingAdsProvider : public Engine::Behaviour, public IAdsProvider {
    ENGINE_BEHAVIOUR(RecordingAdsProvider, Engine::Behaviour)
public:
    void ShowInterstitial(AdPlacement placement, IShowAd*) override {
        requests.push_back("interstitial " + std::string(AdPlacementName(placement)));
    }
    void ShowRewardedVideo(IShowAd*, AdPlacement placement) override {
        requests.push_back("rewarded " + std::string(AdPlacementName(placement)));
    }
    // One entry per request in call order, the kind and then the placement name, such as "rewarded
    // WeaponOnStart".
    std::vector<std::string> requests;
};
ENGINE_REGISTER(RecordingAdsProvider) {}

class AdsTest : public WorldFixture {};

TEST_F(AdsTest, WithoutAProviderRequestsSucceedAtOnce) {
    CountingRequester requester;
    Engine::Log::Capture log;
    // The callback runs inside the call itself: the count is checked with no frame run in between.
    Ads::ShowRewardedVideo(&requester, AdPlacement::Revive);
    EXPECT_EQ(requester.shown, 1);
    EXPECT_FALSE(log.Contains("AD Interstitial"));

    Ads::ShowInterstitial(AdPlacement::WeaponPickUp, &requester);
    EXPECT_EQ(requester.shown, 2);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "AD Interstitial. Placement 'WeaponPickUp'."));

    Ads::ShowInterstitial(AdPlacement::Timer);  // no requester: nothing to call back
    // A null requester is a legal argument of both calls, and the count below shows that the
    // earlier requester is not called again in its place.
    Ads::ShowRewardedVideo(nullptr, AdPlacement::UnlockNextbot);
    EXPECT_EQ(requester.shown, 2);
}

TEST_F(AdsTest, ARegisteredProviderServesUntilItIsDestroyed) {
    Engine::Scene* scene = LoadScene(
        "Ads", R"({"objects": [{"name": "Ads", "behaviours": [{"type": "RecordingAdsProvider"}]}]})");
    auto* provider = Get<RecordingAdsProvider>(scene, "Ads");
    ASSERT_NE(provider, nullptr);
    Ads::RegisterProvider(*provider);

    CountingRequester requester;
    Ads::ShowRewardedVideo(&requester, AdPlacement::WeaponOnStart);
    Ads::ShowInterstitial(AdPlacement::GameSceneStart, &requester);
    EXPECT_EQ(requester.shown, 0);  // the provider calls back when the ad is watched
    EXPECT_EQ(provider->requests,
              (std::vector<std::string>{"rewarded WeaponOnStart", "interstitial GameSceneStart"}));

    // Nothing unregisters the provider by hand. The frame after the destroy lets the removal
    // finish, and `provider` must not be used from here on; the next request then succeeds at once
    // as if none had been registered.
    Engine::Destroy(&provider->GetGameObject());
    _world->Frame();
    Ads::ShowRewardedVideo(&requester, AdPlacement::Revive);
    EXPECT_EQ(requester.shown, 1);
}

TEST_F(AdsTest, PlacementNamesMatchTheirValues) {
    EXPECT_EQ(AdPlacementName(AdPlacement::Undefined), "Undefined");
    EXPECT_EQ(AdPlacementName(AdPlacement::Revive), "Revive");
    EXPECT_EQ(AdPlacementName(AdPlacement::WeaponPickUp), "WeaponPickUp");
    // 21 has no name of its own, so it must give the fallback text.
    EXPECT_EQ(AdPlacementName(static_cast<AdPlacement>(21)), "Undefined");
}
