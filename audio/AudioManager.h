#pragma once
// Plays flat (2D) interface and event sounds through pooled players, at most PlayersLimit copies of a clip
// at once, and sets the overall sound volume on the game's mixer. Lives in the service scene.
#include "engine/core/Behaviour.h"

#include <unordered_map>

class AudioClipSO;
class AudioPlayer;

namespace Engine::Audio {
class ClipAsset;
class MixerAsset;
}  // namespace Engine::Audio

class AudioManager : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(AudioManager, Engine::Behaviour)
public:
    static inline Engine::Ref<AudioManager> Instance;
    /// The mixer's exposed parameter the volume drives, in dB.
    static constexpr const char* SoundVolumeParameter = "SoundVolume";

    /// Plays the sound on a player from the pool; none when the clip's limit is reached (or there is no
    /// pool, or no sound asset).
    AudioPlayer* PlaySound(const AudioClipSO* clipInfo);
    /// "SoundVolume" = clamp(volume, 0, 1) x 80 - 80 dB.
    void SetSoundVolume(float volume);

    bool IsLimitsReached(const AudioClipSO* clipInfo) const;
    void AddPlayer(const AudioClipSO* clipInfo);
    void RemovePlayer(const AudioClipSO* clipInfo);
    void OnPlayerStopped(AudioPlayer* player);
    /// Plays of the asset's clip running now.
    int PlayersCount(const AudioClipSO* clipInfo) const;

    void OnCreate() override;

private:
    void ApplySoundVolume(float volume);

    const Engine::Audio::MixerAsset* _audioMixer = nullptr;
    // Keyed by the clip itself: assets sharing a clip share its count.
    std::unordered_map<const Engine::Audio::ClipAsset*, int> _playersCount;
};
