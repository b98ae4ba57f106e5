/*
 * The skip button, the countdown's end and a watched advertisement all finish in OnSkipButton,
 * which hides the panel and then runs the stored continue callback. The advertisement path first
 * marks the current player as armed on spawn, so the flag stands before the callback goes on.
 */
#include "ui/panels/WeaponOfferPanel.h"

#include "engine/core/ReflectImpl.h"
#include "ui/BattlePlayer.h"

ENGINE_REGISTER(WeaponOfferPanel) {
    t.Field("_adButton", &WeaponOfferPanel::_adButton).Field("_skipButton", &WeaponOfferPanel::_skipButton);
    t.Method("OnAdButton", &WeaponOfferPanel::OnAdButton)
        .Method("OnSkipButton", &WeaponOfferPanel::OnSkipButton);
}

void WeaponOfferPanel::OnStart() {
    if (Engine::UI::Button* b = _adButton.Get()) b->Clicked.Subscribe<&WeaponOfferPanel::OnAdButton>(this);
    if (Engine::UI::Button* b = _skipButton.Get())
        b->Clicked.Subscribe<&WeaponOfferPanel::OnSkipButton>(this);
}

void WeaponOfferPanel::OnAdButton() {
    RequestRewardedAd(AdPlacement::WeaponOnStart);
}

void WeaponOfferPanel::OnAdShown() {
    if (IBattlePlayer* player = IBattlePlayer::Current()) player->SetArmedOnSpawn(true);
    OnSkipButton();
}

void WeaponOfferPanel::OnSkipButton() {
    Hide();
    Continue();
}

void WeaponOfferPanel::Hide() {
    StopAllRoutines();
    PanelUI::Hide();
}

void WeaponOfferPanel::Continue() {
    // Calling an empty std::function throws, so a panel that was never given a callback just
    // hides.
    if (_continueCallback) _continueCallback();
}
