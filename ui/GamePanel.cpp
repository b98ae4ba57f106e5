#include "ui/GamePanel.h"

#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(GamePanel) {
    t.Field("crosshair", &GamePanel::crosshair)
        .Field("weaponInfo", &GamePanel::weaponInfo)
        .Field("reloadBtn", &GamePanel::reloadBtn)
        .Field("jumpBtn", &GamePanel::jumpBtn)
        .Field("rpgAdBtn", &GamePanel::rpgAdBtn)
        .Field("grendaeLauncherBtn", &GamePanel::grendaeLauncherBtn)
        .Field("OnNextbotSoundToggle", &GamePanel::OnNextbotSoundToggle)
        .Field("_nextbotSoundButton", &GamePanel::_nextbotSoundButton)
        .Field("_touchControls", &GamePanel::_touchControls);
    t.Method("HandleHumanGameMode", &GamePanel::HandleHumanGameMode)
        .Method("HandleNextbotGameMode", &GamePanel::HandleNextbotGameMode)
        .Method("HandleToiletGameMode", &GamePanel::HandleToiletGameMode)
        .Method("ToggleNextbotSound", &GamePanel::ToggleNextbotSound);
}

void GamePanel::OnStart() {
    if (Engine::UI::Button* b = _nextbotSoundButton.Get())
        b->Clicked.Subscribe<&GamePanel::ToggleNextbotSound>(this);
}

void GamePanel::ShowArmedControls(bool show) {
    for (auto* ref : {&crosshair, &weaponInfo, &reloadBtn, &rpgAdBtn, &grendaeLauncherBtn})
        if (Engine::GameObject* o = ref->Get()) o->SetActive(show);
    // Every body walks, looks and jumps; only the weapons' controls go with the weapons.
    if (Engine::GameObject* jump = jumpBtn.Get()) jump->SetActive(true);
    if (TouchControlsVisibility* touch = _touchControls.Get()) touch->SetArmed(show, {jumpBtn});
}

void GamePanel::ShowSoundButton(bool show) {
    if (Engine::UI::Button* b = _nextbotSoundButton.Get()) b->GetGameObject().SetActive(show);
}

void GamePanel::HandleHumanGameMode() {
    ShowArmedControls(true);
    ShowSoundButton(false);
}

void GamePanel::HandleNextbotGameMode() {
    ShowArmedControls(false);
    ShowSoundButton(true);
    _isNextbotSoundPlaying = false;
    ToggleNextbotSound();
}

void GamePanel::HandleToiletGameMode() {
    ShowArmedControls(false);
    ShowSoundButton(false);
    Engine::Log::Info("Game Panel Handle Toule Game Mode");
}

void GamePanel::ToggleNextbotSound() {
    OnNextbotSoundToggle.Invoke();
    NextbotSoundToggled.Raise();
    _isNextbotSoundPlaying = !_isNextbotSoundPlaying;
}
