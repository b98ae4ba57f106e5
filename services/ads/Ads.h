#pragma once
// The one door through which game code asks for advertisements. The advertising service registers itself as
// the provider; until one is registered (or after it is gone) every request succeeds at once: a rewarded
// request calls its requester back as "rewarded", an interstitial request logs its placement and calls back.
#include "engine/core/Behaviour.h"
#include "services/ads/AdPlacement.h"
#include "services/ads/IShowAd.h"

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;
    virtual void ShowInterstitial(AdPlacement placement, IShowAd* requester) = 0;
    virtual void ShowRewardedVideo(IShowAd* requester, AdPlacement placement) = 0;
};

namespace Ads {

/// `requester` may be null.
void ShowInterstitial(AdPlacement placement, IShowAd* requester = nullptr);
/// `requester` may be null (nothing is called back then).
void ShowRewardedVideo(IShowAd* requester, AdPlacement placement);

/// `provider` is a behaviour; it serves until it is destroyed or another registers.
template <class T>
void RegisterProvider(T& provider);
void UnregisterProvider(const IAdsProvider* provider);
/// The registered provider; null when none is registered or its behaviour has been destroyed.
IAdsProvider* Provider();

namespace Detail {
void SetProvider(Engine::Behaviour* owner, IAdsProvider* provider);
}

template <class T>
void RegisterProvider(T& provider) {
    Detail::SetProvider(static_cast<Engine::Behaviour*>(&provider), &provider);
}

}  // namespace Ads
