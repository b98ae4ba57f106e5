#pragma once
// The flat-image monster the player drives in the monster-hunts-humans mode: dressed at start in the kind
// chosen in the menu, with a voice the battle panel's sound button switches on and off. It kills with the
// damage zone it carries; walking, turning and the camera are the body's other behaviours.
#include "engine/core/Behaviour.h"

class AudioPlayer;
class NextbotInfo;
namespace Engine::Render {
class SpriteRenderer;
}

class PlayerNextbot : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(PlayerNextbot, Engine::Behaviour)
public:
    /// Renderer of the body's flat image.
    Engine::Ref<Engine::Render::SpriteRenderer> spriteRender;
    /// The chosen monster kind, set at start.
    const NextbotInfo* nextbotInfo = nullptr;
    /// The pooled player of the voice while it is on.
    Engine::Ref<AudioPlayer> audioPlayer;
    bool isPlayingSound = false;

    void OnStart() override { Init(); }
    /// Takes the stored choice from the monster chooser, shows its image and listens to the sound button.
    void Init();
    void Show();
    void Hide();
    void ToogleSound();
    void StartMakingSound();
    void StopMakingSound();
};
