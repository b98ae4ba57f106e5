#include "audio/AudioPlayer.h"

#include "audio/AudioClipSO.h"
#include "engine/audio/behaviours/AudioSource.h"
#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"

ENGINE_REGISTER(AudioPlayer) {
    t.Method("Stop", &AudioPlayer::Stop);
}

namespace {
uint64_t NextPlayId() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

Engine::Audio::AudioSource* AudioPlayer::Source() {
    if (!_audioSource) _audioSource = GetBehaviour<Engine::Audio::AudioSource>();
    return _audioSource.Get();
}

void AudioPlayer::Play(const AudioClipSO* clipInfo, StopCallback stopCallback) {
    if (!clipInfo) {
        Engine::Log::Error("AudioPlayer \"{}\": Play was given no sound", GetGameObject().Path());
        return;
    }
    StopRoutine(_scheduledStop);  // a stop planned for an earlier clip must not end this one
    _clipInfo = clipInfo;
    _stopCallback = std::move(stopCallback);
    _playId = NextPlayId();
    _playing = true;
    if (Engine::Audio::AudioSource* source = Source()) {
        source->SetClip(clipInfo->Clip());
        source->SetVolume(clipInfo->Volume());
        source->SetLoop(clipInfo->Loop());
        source->SetGroup(clipInfo->AudioGroup());
        source->Play();
    } else {
        Engine::Log::Error("AudioPlayer \"{}\" has no AudioSource to play \"{}\"", GetGameObject().Path(),
                           clipInfo->AssetPath());
    }
    if (!clipInfo->Loop()) _scheduledStop = StartRoutine(StopAfter(clipInfo->Length()));
}

Engine::Routine AudioPlayer::StopAfter(float seconds) {
    // Real time: the sound itself plays on while the game is paused (pause, death and revive panels), so
    // its count must end with it, or the clicks of those panels would use up the limit for good.
    co_await Engine::WaitRealtime{seconds};
    Stop();
}

void AudioPlayer::Stop() {
    if (!GetGameObject().ActiveInHierarchy()) return;
    if (Engine::Audio::AudioSource* source = Source()) source->Stop();
    if (_playing) {
        _playing = false;
        if (_stopCallback) _stopCallback(this);
    }
    Kill();
}

void AudioPlayer::OnDisable() {
    // Deactivated while its sound still counted (its scene is unloading, or something switched it off):
    // its planned stop dies with it, so give the count back now.
    if (!_playing) return;
    _playing = false;
    if (_stopCallback) _stopCallback(this);
}

void AudioPlayer::Enable(bool enable) {
    GetGameObject().SetActive(enable);
}

void AudioPlayer::Destroy() {
    Engine::Destroy(&GetGameObject());
}

void AudioPlayer::Kill() {
    if (_killCallback) _killCallback(this);
}
