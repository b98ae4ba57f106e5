/*
 * Subscribes to the button at start and, on each click, asks the current AudioManager to play the
 * click sound.
 */
#include "audio/ButtonAudio.h"

#include "audio/AudioClipSO.h"
#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(ButtonAudio) {
    t.Field("_clickClip", &ButtonAudio::_clickClip);
}

Engine::UI::Button* ButtonAudio::Btn() {
    if (!_btn) _btn = GetBehaviour<Engine::UI::Button>();
    return _btn.Get();
}

void ButtonAudio::OnStart() {
    if (Engine::UI::Button* button = Btn())
        button->Clicked.Subscribe<&ButtonAudio::PlayClick>(this);
    else
        Engine::Log::Error("ButtonAudio \"{}\" has no Button", GetGameObject().Path());
}

void ButtonAudio::PlayClick() {
    // Looked up on each click, so a button may start before the manager exists; without one the
    // click is silent.
    if (AudioManager* manager = AudioManager::Instance.Get()) manager->PlaySound(_clickClip);
}
