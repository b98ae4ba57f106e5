#pragma once
// A pooled one-shot 2D sound player: plays an AudioClipSO on the audio source of its object, then stops
// itself after the clip's length in real time (so it also ends while the game is paused) unless the sound
// loops, tells whoever started it, and goes back to its pool.
#include "engine/core/Behaviour.h"
#include "frame/pools/Pools.h"

#include <cstdint>
#include <functional>

class AudioClipSO;

namespace Engine::Audio {
class AudioSource;
}

class AudioPlayer : public Engine::Behaviour, public IPoolObject {
    ENGINE_BEHAVIOUR(AudioPlayer, Engine::Behaviour)
public:
    using StopCallback = std::function<void(AudioPlayer*)>;

    /// The sound being played (the last one played once it stopped).
    const AudioClipSO* ClipInfo() const { return _clipInfo; }
    void Play(const AudioClipSO* clipInfo, StopCallback stopCallback);
    /// Does nothing when its object is inactive (it already stopped and went back to its pool).
    void Stop();
    /// Between Play and Stop.
    bool IsPlaying() const { return _playing; }
    /// Changes with every Play: a holder can tell its own play from a later one on the reused player.
    uint64_t PlayId() const { return _playId; }
    Engine::Audio::AudioSource* Source();

    // Pool object.
    void Init(KillCallback killCallback) override { _killCallback = std::move(killCallback); }
    void Enable(bool enable) override;
    void Destroy() override;
    void Kill();

    void OnDisable() override;

private:
    Engine::Routine StopAfter(float seconds);

    Engine::Ref<Engine::Audio::AudioSource> _audioSource;
    const AudioClipSO* _clipInfo = nullptr;
    StopCallback _stopCallback;
    KillCallback _killCallback;
    Engine::RoutineHandle _scheduledStop;
    uint64_t _playId = 0;
    bool _playing = false;
};
