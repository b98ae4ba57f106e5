#pragma once
// Plays a click sound through the audio manager whenever the button on its object is clicked.
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"

class AudioClipSO;

class ButtonAudio : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(ButtonAudio, Engine::Behaviour)
public:
    Engine::UI::Button* Btn();
    void OnStart() override;

private:
    void PlayClick();

    const AudioClipSO* _clickClip = nullptr;
    Engine::Ref<Engine::UI::Button> _btn;
};
