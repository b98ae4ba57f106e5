/*
 * Copies a sound asset's settings onto the object's AudioSource and starts it, leaving playback
 * state to that source. Both Play forms end in the one without arguments, which logs and returns
 * when the asset or the source is missing. The source is looked up on first need and kept.
 */
#include "audio/AudioPlayer3D.h"

#include "audio/AudioClipSO.h"
#include "engine/audio/behaviours/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(AudioPlayer3D) {
    t.Field("_clipInfo", &AudioPlayer3D::_clipInfo);
    // The cast picks the overload without arguments, as the name alone would be ambiguous.
    t.Method("Play", static_cast<void (AudioPlayer3D::*)()>(&AudioPlayer3D::Play))
        .Method("Stop", &AudioPlayer3D::Stop);
}

Engine::Audio::AudioSource* AudioPlayer3D::Source() {
    if (!_audioSource) _audioSource = GetBehaviour<Engine::Audio::AudioSource>();
    return _audioSource.Get();
}

void AudioPlayer3D::Play() {
    if (!_clipInfo) {
        Engine::Log::Error("AudioPlayer3D \"{}\" has no sound to play", GetGameObject().Path());
        return;
    }
    Engine::Audio::AudioSource* source = Source();
    if (!source) {
        Engine::Log::Error("AudioPlayer3D \"{}\" has no AudioSource", GetGameObject().Path());
        return;
    }
    source->SetClip(_clipInfo->Clip());
    source->SetVolume(_clipInfo->Volume());
    source->SetLoop(_clipInfo->Loop());
    source->SetGroup(_clipInfo->AudioGroup());
    source->SetSpatialBlend(1);
    source->Play();
}

void AudioPlayer3D::Play(const AudioClipSO* clipInfo) {
    // Replaces the stored asset even with null, in which case Play logs an error and leaves the
    // source as it was.
    _clipInfo = clipInfo;
    Play();
}

void AudioPlayer3D::Stop() {
    if (!GetGameObject().ActiveInHierarchy()) return;
    if (Engine::Audio::AudioSource* source = Source()) source->Stop();
}

bool AudioPlayer3D::IsPlaying() {
    Engine::Audio::AudioSource* source = Source();
    return source && source->IsPlaying();
}
