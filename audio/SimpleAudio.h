#pragma once
// Plays a sound through the audio manager while its object is enabled; disabling stops it unless told to
// let it play out.
#include "engine/core/Behaviour.h"

#include <cstdint>

class AudioClipSO;
class AudioPlayer;

class SimpleAudio : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(SimpleAudio, Engine::Behaviour)
public:
    /// The player of the last enable's sound; null when none played.
    AudioPlayer* Player() const { return _player.Get(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    const AudioClipSO* _clipInfo = nullptr;
    bool _ignoreDisable = false;
    Engine::Ref<AudioPlayer> _player;
    uint64_t _playId = 0;  // which play of the pooled player is ours
};
