#pragma once
// The audio world: one output, the sources playing into it, the listener and the mixer tree.
//
// Single-threaded: call it from the thread that made it (the game's main thread); a call on a source, a
// new source or an Update from another thread asserts. Sources are addressed by handles; IsValid and
// Describe ask about one, any other call with a destroyed source's handle asserts and does nothing.
#include "engine/audio/Attenuation.h"
#include "engine/audio/Clip.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Spatial.h"
#include "engine/audio/Types.h"
#include "engine/audio/VoiceBudget.h"
#include "engine/core/HandlePool.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace Engine::Audio {

class Output;

struct AudioConfig {
    OutputKind output = OutputKind::Device;
    /// Device output: which device to open; empty for the system's default.
    std::string deviceName;
    /// Device output: when the named device fails, try the default one before going without sound.
    bool fallbackToDefaultDevice = true;
    /// Loopback output: frames per second of Render.
    int loopbackSampleRate = 48000;
    /// [Limit: >= 1] The most output voices in use at once (the output's own limit still applies). Sources
    /// beyond it play virtually: the loudest are heard, the others keep time unheard until they are loud
    /// enough to take over a voice.
    int maxVoices = 32;
};

inline constexpr float MinPitch = 1.0f / 16.0f;
inline constexpr float MaxPitch = 8.0f;

struct SourceDesc {
    Clip clip;         // an empty clip makes Play do nothing
    float volume = 1;  // 0..1
    float pitch = 1;   // playback speed, MinPitch..MaxPitch
    bool loop = false;
    float spatialBlend = 0;     // 0: flat, centred, no attenuation; 1: fully positional
    Attenuation attenuation{};  // distance fade when positional
    Vector3 position{0, 0, 0};  // world position
    GroupId group{};            // mixer group; invalid means Master
    uint64_t userValue = 0;     // free for the owner, e.g. to find its behaviour again
};

/// A non-looping source that reached the end of its clip during the last Update.
struct SourceEnded {
    SourceId source;
    uint64_t userValue = 0;
};

/// How the voice budget is used right now.
struct VoiceUse {
    int heard = 0;   // voices lent to playing sources
    int spare = 0;   // made earlier and waiting for the next source that plays
    int budget = 0;  // the most that may exist at once (lower than asked when the output ran out first)
};

class AudioSystem {
public:
    /// Opens the configured output. Never fails: without a usable device it logs one warning and runs
    /// headless, so the game still starts and playback still keeps time.
    explicit AudioSystem(const AudioConfig& config = {});
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Moves everything onto a newly opened output (e.g. another device picked in the settings), with the
    /// same fallbacks as the constructor. Sources keep their settings, state and playback time.
    void Reopen(const AudioConfig& config);

    OutputKind Kind() const;
    const std::string& DeviceName() const;
    int SampleRate() const;

    // --- Sources ---
    /// A stopped source. Sources are cheap and unlimited: only playing ones hold an output voice.
    SourceId CreateSource(const SourceDesc& desc = {});
    void DestroySource(SourceId source);
    bool IsValid(SourceId source) const;
    size_t SourceCount() const { return _sources.Count(); }
    /// Current settings of a source (empty for a stale handle).
    std::optional<SourceDesc> Describe(SourceId source) const;

    /// Stops the source and gives it a new clip.
    void SetClip(SourceId source, const Clip& clip);
    void SetVolume(SourceId source, float volume);
    void SetPitch(SourceId source, float pitch);
    void SetLoop(SourceId source, bool loop);
    void SetSpatialBlend(SourceId source, float blend);
    void SetAttenuation(SourceId source, const Attenuation& attenuation);
    void SetPosition(SourceId source, const Vector3& position);
    /// Routes the source to a mixer group; an unknown group routes to Master.
    void SetGroup(SourceId source, GroupId group);
    void SetUserValue(SourceId source, uint64_t value);
    uint64_t UserValue(SourceId source) const;

    /// Starts the clip from the beginning (restarting it if already playing).
    void Play(SourceId source);
    void Stop(SourceId source);
    void Pause(SourceId source);
    /// Continues a paused source where it was paused.
    void Resume(SourceId source);
    /// True from Play until Stop, Pause or the end of a non-looping clip. PauseAll leaves it true: the
    /// sound carries on once output resumes.
    bool IsPlaying(SourceId source) const;
    bool IsPaused(SourceId source) const;
    /// Seconds into the clip; 0 when stopped.
    float Time(SourceId source) const;
    /// Jumps within the clip of a playing or paused source.
    void SetTime(SourceId source, float seconds);
    /// The gain the source is mixed at: volume x mixer groups x distance fade.
    float EffectiveGain(SourceId source) const;
    /// True while the source plays on an output voice. A playing source without one plays virtually: it
    /// keeps its time (from Update, or Render on loopback) and ends on time, unheard, and takes a voice as
    /// soon as it is among the loudest within the budget (AudioConfig::maxVoices).
    bool IsHeard(SourceId source) const;
    /// Voices lent, spare and allowed.
    VoiceUse Voices() const;

    // --- Listener ---
    /// Where the player hears from (usually the active camera).
    void SetListener(const Vector3& position, const Quaternion& rotation);
    const ListenerPose& Listener() const { return _listener; }

    // --- Mixer ---
    /// Build the group tree and set volumes here; changes reach playing sources at the next Update or Render.
    Mixer& GetMixer() { return _mixer; }
    const Mixer& GetMixer() const { return _mixer; }

    // --- Whole output ---
    /// Silences everything and freezes playback times (e.g. while the game is in the background).
    void PauseAll();
    void ResumeAll();
    bool IsPausedAll() const { return _pausedAll; }

    /// Once per frame: advances headless and virtual playback by `seconds`, applies mixer changes, collects
    /// the sources that ended and lends the voices to the loudest playing sources. A device that went away
    /// is replaced (one warning) and play carries on.
    void Update(float seconds);
    /// Sources whose clip ended during the last Update.
    std::span<const SourceEnded> Ended() const { return _ended; }

    /// Loopback output only: mixes the next `frames` frames and returns them as interleaved stereo floats
    /// (left, right, ...); virtual sources move on by as long. Empty on other outputs.
    std::vector<float> Render(int frames);

private:
    enum class State { Stopped, Playing, Paused };
    struct Source {
        uint32_t voice = 0;  // lent while Playing and loud enough; 0 otherwise
        State state = State::Stopped;
        double time = 0;  // seconds into the clip while without a voice (paused, or playing virtually)
        float gain = 0;   // GainOf at the last Refresh: who gets the voices
        SourceDesc desc;
    };

    /// Every call on one source looks it up here: a destroyed source's handle asserts, naming the caller.
    Source* Find(SourceId id, std::source_location where = std::source_location::current());
    const Source* Find(SourceId id, std::source_location where = std::source_location::current()) const;
    /// Asserts when called from a thread other than the one that made the system.
    void CheckThread(std::source_location where) const;
    float GainOf(const Source& s, const Placement& placement) const;
    void Refresh(Source& s);
    void RefreshAll();
    void ApplyMixerChanges();

    // Voice lending (see VoiceBudget).
    /// A non-looping clip that played to its end: on its voice, or virtually.
    bool RanOut(const Source& s) const;
    /// Seconds into the clip, on the voice or virtually; the clip's length for a voice that ran out.
    double TimeOf(const Source& s) const;
    /// Gives a playing source a voice: a free one, or that of the quietest heard source when the newcomer
    /// is louder than it by more than `margin` times.
    void Lend(Source& s, float margin);
    /// Plays `s` on `voice` from its current time.
    void Hear(Source& s, uint32_t voice);
    /// Takes the voice away, keeping the source's time; the voice is returned, still lent.
    uint32_t Unhear(Source& s);
    /// Gives the voice back to the budget, keeping the source's time.
    void Release(Source& s);
    /// Hands voices to the loudest playing sources.
    void Rebalance();
    /// Time passing for sources playing without a voice.
    void AdvanceVirtual(double seconds);

    AudioConfig _config;
    std::unique_ptr<Output> _output;
    VoiceBudget _voices;
    HandlePool<SourceId, Source> _sources;
    std::thread::id _owner = std::this_thread::get_id();
    ListenerPose _listener;
    Mixer _mixer;
    uint64_t _appliedMixerVersion = 0;
    bool _pausedAll = false;
    std::vector<SourceEnded> _ended;
    std::vector<Source*> _heard, _waiting;  // Rebalance's lists, kept to spare allocations each frame
};

}  // namespace Engine::Audio
