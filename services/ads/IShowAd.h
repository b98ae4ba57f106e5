#pragma once
// Whoever asks for an advertisement and wants to know when it has been watched.

class IShowAd {
public:
    virtual ~IShowAd() = default;
    /// Called once: the rewarded advertisement was completed, the interstitial closed, or ads were skipped.
    virtual void OnAdShown() = 0;
};
