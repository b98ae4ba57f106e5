/*
 * The skip button, the countdown's end and a watched advertisement all finish in OnSkipButton,
 * which hides the panel and revives the current player.
 */
#include "ui/panels/WeaponRespawnPanel.h"

#include "engine/core/ReflectImpl.h"
#include "ui/BattlePlayer.h"

ENGINE_REGISTER(WeaponRespawnPanel) {
    t.Field("_adButton", &WeaponRespawnPanel::_adButton)
        .Field("_skipButton", &WeaponRespawnPanel::_skipButton);
    t.Method("OnAdButton", &WeaponRespawnPanel::OnAdButton)
        .Method("OnSkipButton", &WeaponRespawnPanel::OnSkipButton);
}

void WeaponRespawnPanel::OnStart() {
    if (Engine::UI::Button* b = _adButton.Get()) b->Clicked.Subscribe<&WeaponRespawnPanel::OnAdButton>(this);
    if (Engine::UI::Button* b = _skipButton.Get())
        b->Clicked.Subscribe<&WeaponRespawnPanel::OnSkipButton>(this);
}

void WeaponRespawnPanel::OnAdButton() {
    // The same placement as the weapon offer.
    RequestRewardedAd(AdPlacement::WeaponOnStart);
}

void WeaponRespawnPanel::OnAdShown() {
    // Set before OnSkipButton revives the player, so the flag already stands at this respawn.
    if (IBattlePlayer* player = IBattlePlayer::Current()) player->SetArmedOnSpawn(true);
    OnSkipButton();
}

void WeaponRespawnPanel::OnSkipButton() {
    Hide();
    // The player is looked up afresh here; with none, the panel hides and nobody is revived.
    if (IBattlePlayer* player = IBattlePlayer::Current()) player->RevivePlayer();
}
