/*
 * Sets up the battle panel for the chosen mode and handles its pause and sound buttons. Each mode
 * handler switches two groups, the weapon controls and the sound button, through the same two
 * helpers. The human mode shows the first group, the nextbot mode the second and the toilet mode
 * neither. Unset references are skipped, so a scene may leave out any of these controls.
 */
#include "ui/GamePanel.h"

#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/Image.h"
#include "ui/UIManager.h"
#include "ui/panels/PausePanel.h"
#include "ui/widgets/SimpleBlockUI.h"
#include "ui/widgets/TextBlock.h"

ENGINE_REGISTER(GamePanel) {
    t.Field("crosshair", &GamePanel::crosshair)
        .Field("weaponInfo", &GamePanel::weaponInfo)
        .Field("reloadBtn", &GamePanel::reloadBtn)
        .Field("jumpBtn", &GamePanel::jumpBtn)
        .Field("rpgAdBtn", &GamePanel::rpgAdBtn)
        .Field("grendaeLauncherBtn", &GamePanel::grendaeLauncherBtn)
        .Field("OnNextbotSoundToggle", &GamePanel::OnNextbotSoundToggle)
        .Field("_pauseButton", &GamePanel::_pauseButton)
        .Field("_weaponInfo", &GamePanel::_weaponInfo)
        .Field("adTimerBlock", &GamePanel::adTimerBlock)
        .Field("_nextbotSoundButton", &GamePanel::_nextbotSoundButton)
        .Field("_soundOnIcon", &GamePanel::_soundOnIcon)
        .Field("_soundOffIcon", &GamePanel::_soundOffIcon)
        .Field("_touchControls", &GamePanel::_touchControls)
        .Field("_healthBlock", &GamePanel::_healthBlock);
    // Registered by name, so that a button's click list in a scene can call them.
    t.Method("HandleHumanGameMode", &GamePanel::HandleHumanGameMode)
        .Method("HandleNextbotGameMode", &GamePanel::HandleNextbotGameMode)
        .Method("HandleToiletGameMode", &GamePanel::HandleToiletGameMode)
        .Method("ToggleNextbotSound", &GamePanel::ToggleNextbotSound)
        .Method("OnPauseButton", &GamePanel::OnPauseButton);
}

void GamePanel::OnStart() {
    if (Engine::UI::Button* b = _pauseButton.Get()) b->Clicked.Subscribe<&GamePanel::OnPauseButton>(this);
    if (Engine::UI::Button* b = _nextbotSoundButton.Get())
        b->Clicked.Subscribe<&GamePanel::ToggleNextbotSound>(this);
}

void GamePanel::OnPauseButton() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ShowPanel<PausePanel>();
}

// Works on the block _weaponInfo through its own Show and Hide, so its callbacks and timers apply.
// The object weaponInfo is a separate reference, which the mode handlers switch directly.
void GamePanel::ShowWeaponInfo(bool show) {
    SimpleBlockUI* block = _weaponInfo.Get();
    if (!block) return;
    if (show)
        block->Show();
    else
        block->Hide();
}

void GamePanel::ShowArmedControls(bool show) {
    for (auto* ref : {&crosshair, &weaponInfo, &reloadBtn, &rpgAdBtn, &grendaeLauncherBtn, &_healthBlock})
        if (Engine::GameObject* o = ref->Get()) o->SetActive(show);
    // Every body walks, looks and jumps; only the weapons' controls go with the weapons.
    if (Engine::GameObject* jump = jumpBtn.Get()) jump->SetActive(true);
    // The touch controls switch their own buttons by the armed state, so the jump button is passed
    // as the one to keep. Without it, an unarmed mode would turn off a jump button placed among
    // those controls.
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
    // Cleared first so that the toggle below ends on true: the mode starts with the sound marked
    // as playing and the "on" icon, whatever the flag was before. Going through the toggle also
    // tells the listeners.
    _isNextbotSoundPlaying = false;
    ToggleNextbotSound();
}

void GamePanel::HandleToiletGameMode() {
    ShowArmedControls(false);
    ShowSoundButton(false);
    Engine::Log::Info("Game Panel Handle Toule Game Mode");
}

void GamePanel::ToggleNextbotSound() {
    // Both notifications go out before the flag changes, so a listener that reads
    // IsNextbotSoundPlaying during the call still gets the old value.
    OnNextbotSoundToggle.Invoke();
    NextbotSoundToggled.Raise();
    _isNextbotSoundPlaying = !_isNextbotSoundPlaying;
    Engine::UI::Button* button = _nextbotSoundButton.Get();
    // The icon is drawn by the image on the button's own object; without one the flag still flips
    // and the listeners are still told.
    Engine::UI::Image* image = button ? button->GetBehaviour<Engine::UI::Image>() : nullptr;
    if (image) image->sprite = _isNextbotSoundPlaying ? _soundOnIcon : _soundOffIcon;
}
