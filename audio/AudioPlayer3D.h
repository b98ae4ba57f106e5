#pragma once
// A positional sound fixed on a character or prop: plays its AudioClipSO fully 3D on the audio source of
// its own object. No limit and no pool; a looping sound plays until stopped.
#include "engine/core/Behaviour.h"

class AudioClipSO;

namespace Engine::Audio {
class AudioSource;
}

class AudioPlayer3D : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(AudioPlayer3D, Engine::Behaviour)
public:
    void Play();
    /// Keeps the asset for later plays, then plays it.
    void Play(const AudioClipSO* clipInfo);
    /// Stops the sound if its object is active.
    void Stop();
    bool IsPlaying();
    const AudioClipSO* ClipInfo() const { return _clipInfo; }
    Engine::Audio::AudioSource* Source();

private:
    const AudioClipSO* _clipInfo = nullptr;
    Engine::Ref<Engine::Audio::AudioSource> _audioSource;
};
