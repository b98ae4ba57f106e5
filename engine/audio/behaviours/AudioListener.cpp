/*
 * Adds the listener to the audio world on enable and removes it on disable; which listener is
 * heard is asked of the world each time, not stored here.
 */
#include "engine/audio/behaviours/AudioListener.h"

#include "engine/audio/behaviours/AudioWorld.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::Audio::AudioListener) {}

namespace Engine::Audio {

bool AudioListener::IsActiveListener() const {
    const AudioWorld* audio = AudioWorld::Find();
    return audio && audio->ActiveListener() == this;
}

void AudioListener::OnEnable() {
    if (AudioWorld* audio = AudioWorld::Get()) audio->AddListener(*this);
}

void AudioListener::OnDisable() {
    if (AudioWorld* audio = AudioWorld::Find()) audio->RemoveListener(*this);
}

}  // namespace Engine::Audio
