#pragma once
// The battle panel: controls and indicators, configured per game mode when the mode is chosen.
#include "engine/core/CallbackList.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "ui/PanelUI.h"
#include "ui/TouchControlsVisibility.h"

class SimpleBlockUI;
class TextBlock;

class GamePanel : public PanelUI {
    ENGINE_BEHAVIOUR(GamePanel, PanelUI)
public:
    Engine::Ref<Engine::GameObject> crosshair, weaponInfo, reloadBtn, jumpBtn, rpgAdBtn, grendaeLauncherBtn;
    /// Raised on every sound toggle; the played monster flips its voice on it.
    Engine::CallbackList<> OnNextbotSoundToggle;
    Engine::Event<> NextbotSoundToggled;

    void OnStart() override;
    void HandleHumanGameMode();
    void HandleNextbotGameMode();
    void HandleToiletGameMode();
    void ToggleNextbotSound();
    void OnPauseButton();
    /// The weapon block: shown once a weapon is equipped.
    void ShowWeaponInfo(bool show);
    bool IsNextbotSoundPlaying() const { return _isNextbotSoundPlaying; }
    /// The advertisement countdown line.
    TextBlock* AdTimerBlock() const { return adTimerBlock.Get(); }

private:
    void ShowArmedControls(bool show);
    void ShowSoundButton(bool show);

    Engine::Ref<Engine::UI::Button> _pauseButton;
    Engine::Ref<SimpleBlockUI> _weaponInfo;
    Engine::Ref<TextBlock> adTimerBlock;
    Engine::Ref<Engine::UI::Button> _nextbotSoundButton;
    Engine::UI::Sprite* _soundOnIcon = nullptr;
    Engine::UI::Sprite* _soundOffIcon = nullptr;
    /// The on-screen sticks and buttons, shown in the armed modes once a finger touches the screen.
    Engine::Ref<TouchControlsVisibility> _touchControls;
    /// The player's health bar: the monster bodies have no health of their own, so it goes with the weapons.
    Engine::Ref<Engine::GameObject> _healthBlock;
    bool _isNextbotSoundPlaying = false;
};
