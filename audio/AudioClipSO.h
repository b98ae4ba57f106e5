#pragma once
// A sound as the game plays it: the clip, its volume, whether it loops, the mixer group it goes to and how
// many copies of it may play at once through the audio manager.
#include "engine/audio/behaviours/MixerAsset.h"
#include "engine/core/DataAsset.h"

namespace Engine::Audio {
class ClipAsset;
}

class AudioClipSO : public Engine::DataAsset {
    ENGINE_DATA_ASSET(AudioClipSO, Engine::DataAsset)
public:
    const Engine::Audio::ClipAsset* Clip() const { return _clip; }
    float Volume() const { return _volume; }
    bool Loop() const { return _loop; }
    int PlayersLimit() const { return _playersLimit; }
    const Engine::Audio::MixerGroupRef& AudioGroup() const { return _group; }
    /// Seconds of the clip; 0 without one.
    float Length() const;

private:
    int _playersLimit = 1;
    const Engine::Audio::ClipAsset* _clip = nullptr;
    bool _loop = false;
    Engine::Audio::MixerGroupRef _group;
    float _volume = 1;
};
