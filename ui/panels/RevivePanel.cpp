#include "ui/panels/RevivePanel.h"

#include "engine/core/ReflectImpl.h"
#include "ui/BattlePlayer.h"
#include "ui/UIManager.h"
#include "ui/panels/DeathPanel.h"

ENGINE_REGISTER(RevivePanel) {
    t.Field("_reviveButton", &RevivePanel::_reviveButton)
        .Field("_continueButton", &RevivePanel::_continueButton);
    t.Method("OnReviveButton", &RevivePanel::OnReviveButton)
        .Method("ShowDeathPanel", &RevivePanel::ShowDeathPanel);
}

void RevivePanel::OnStart() {
    if (Engine::UI::Button* b = _reviveButton.Get()) b->Clicked.Subscribe<&RevivePanel::OnReviveButton>(this);
    if (Engine::UI::Button* b = _continueButton.Get())
        b->Clicked.Subscribe<&RevivePanel::ShowDeathPanel>(this);
}

void RevivePanel::OnReviveButton() {
    RequestRewardedAd(AdPlacement::Revive);
}

void RevivePanel::OnAdShown() {
    Hide();
    // The countdown may have run out while the ad played: the player who watched it to the end plays on,
    // so the death panel that opened meanwhile goes too (its hide unpauses).
    if (UIManager* ui = UIManager::Instance.Get())
        if (DeathPanel* death = ui->GetPanel<DeathPanel>(); death && death->GetGameObject().ActiveSelf())
            death->Hide();
    if (IBattlePlayer* player = IBattlePlayer::Current()) player->RevivePlayer();
}

void RevivePanel::ShowDeathPanel() {
    Hide();
    if (UIManager* ui = UIManager::Instance.Get()) ui->ShowPanel<DeathPanel>();
}
