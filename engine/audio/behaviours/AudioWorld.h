#pragma once
// The world's sound: owns the AudioSystem, applies authored mixers, and once per frame moves the listener
// and the playing sources to where their objects are, advances playback by the unscaled frame time (sound
// keeps going while the game is paused) and tells sources whose clip ended.
//
//   Engine::Audio::AudioWorld::Install(world, {.output = Engine::Audio::OutputKind::Headless});  // optional
//   Engine::Audio::AudioWorld::Get()->SetParameter("SoundVolume", -40);
//   window.FocusLost -> AudioWorld::Find()->PauseAll();
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Engine::Audio {

class AudioListener;
class AudioSource;
class MixerAsset;
struct MixerGroupRef;

class AudioWorld final : public WorldSystem {
public:
    AudioWorld(World& world, const AudioConfig& config);
    ~AudioWorld() override;

    /// Gives `world` its audio on the chosen output, or moves the existing audio onto it (sources keep
    /// playing). Headless for runs without a sound card; loopback for tests that listen.
    static AudioWorld& Install(World& world, const AudioConfig& config = {});
    /// The current world's audio; null when none was installed yet.
    static AudioWorld* Find();
    /// The current world's audio, installed on the default device the first time it is needed (falling
    /// back to headless without one). Null only when no world exists.
    static AudioWorld* Get();

    AudioSystem& System() { return _system; }
    const AudioSystem& System() const { return _system; }
    Mixer& GetMixer() { return _system.GetMixer(); }

    /// Adds an authored mixer's groups and exposed parameters, once per asset. Groups already in the mixer
    /// under the same name are shared; an unknown parent logs an error and that group is left out.
    void UseMixer(const MixerAsset& mixer);
    /// The group an authored reference names (applying its mixer first). Master for an empty reference;
    /// Master and one warning for a name the mixer does not have.
    GroupId Resolve(const MixerGroupRef& group);
    /// Exposed mixer parameters in dB; false for an unknown name.
    bool SetParameter(std::string_view name, float db);
    bool GetParameter(std::string_view name, float& db) const;

    /// Silences everything and freezes playback (the game lost focus); ResumeAll carries on.
    void PauseAll() { _system.PauseAll(); }
    void ResumeAll() { _system.ResumeAll(); }
    bool IsPaused() const { return _system.IsPausedAll(); }

    /// The listener heard through: the most recently enabled one that is still enabled; null for none
    /// (the listener then stays where it last was).
    AudioListener* ActiveListener() const;

    void Update() override;

    // Used by AudioSource and AudioListener.
    SourceId CreateSourceFor(AudioSource& source, SourceDesc desc);
    void ForgetSource(const AudioSource& source, SourceId id);
    void Follow(AudioSource& source);
    void Unfollow(const AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(const AudioListener& listener);

private:
    void MoveListener();

    World& _world;
    AudioSystem _system;
    std::unordered_set<const MixerAsset*> _appliedMixers;
    std::unordered_set<std::string> _warnedGroups;
    uint64_t _nextKey = 1;
    std::unordered_map<uint64_t, Ref<AudioSource>> _sources;  // by the user value of their AudioSystem source
    std::vector<Ref<AudioSource>> _following;                 // enabled sources that track their object
    std::vector<Ref<AudioListener>> _listeners;               // enabled listeners, oldest first
};

}  // namespace Engine::Audio
