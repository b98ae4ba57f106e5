/*
 * Plays any number of sources through a limited pool of output voices. Calls on a source change
 * its description, and Refresh turns that, the listener and the mixer into a gain and voice
 * parameters. Sources that get no voice go on virtually, with their time kept here, until
 * Rebalance finds one for them. Update drives it all once per frame: it reopens a lost output,
 * applies mixer changes, advances time, collects the sources that ended and then hands out voices.
 * While everything is paused, sources still change state, but no voice is handed out until
 * ResumeAll.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/HeadlessOutput.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {

// Used ahead of std::clamp, which would hand a NaN straight back.
float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Ends with a usable output whatever fails: the named device, then the default one if the config
// allows it, then the headless output. Callers therefore use the result without a null check.
std::unique_ptr<Output> OpenOutput(const AudioConfig& config) {
    std::string error;
    std::unique_ptr<Output> output;
    switch (config.output) {
        case OutputKind::Headless:
            return std::make_unique<HeadlessOutput>();
        case OutputKind::Loopback:
            output = OpenAlOutput::OpenLoopback(config.loopbackSampleRate, error);
            break;
        case OutputKind::Device: {
            output = OpenAlOutput::OpenDevice(config.deviceName, error);
            if (!output && !config.deviceName.empty() && config.fallbackToDefaultDevice) {
                std::string second;
                output = OpenAlOutput::OpenDevice({}, second);
                if (output) {
                    Log::Warning("Audio: {}; using '{}' instead", error, output->DeviceName());
                    return output;
                }
                // Keeps both reasons, so the warning below tells why the named and the default
                // device failed.
                error += "; " + second;
            }
            break;
        }
    }
    if (!output) {
        Log::Warning("Audio: {}; the game runs without sound", error);
        output = std::make_unique<HeadlessOutput>();
    }
    return output;
}

}  // namespace

const char* ToString(OutputKind kind) {
    switch (kind) {
        case OutputKind::Device:
            return "device";
        case OutputKind::Loopback:
            return "loopback";
        case OutputKind::Headless:
            return "headless";
    }
    return "?";
}

AudioSystem::AudioSystem(const AudioConfig& config)
    : _config(config), _output(OpenOutput(config)), _voices(std::max(config.maxVoices, 1)) {
    Log::Info("Audio: output '{}' ({}, {} Hz)", _output->DeviceName(), ToString(_output->Kind()),
              _output->SampleRate());
    // There are no sources yet, so the mixer's present state counts as applied and the first
    // Update does not refresh for it.
    _appliedMixerVersion = _mixer.Version();
}

AudioSystem::~AudioSystem() {
    // Voices go before the clips the sources hold.
    for (Source& s : _sources)
        Release(s);
    // The pool works through the output, so this must run while the output is still open.
    _voices.DestroyAll(*_output);
}

OutputKind AudioSystem::Kind() const {
    return _output->Kind();
}
const std::string& AudioSystem::DeviceName() const {
    return _output->DeviceName();
}
int AudioSystem::SampleRate() const {
    return _output->SampleRate();
}

// Fails the assert with the location it was handed, not its own. Find calls it, so the methods
// that look a source up through Find are covered too.
void AudioSystem::CheckThread(std::source_location where) const {
    if (std::this_thread::get_id() != _owner) [[unlikely]]
        FailAssert("on the owning thread", where.file_name(), static_cast<int>(where.line()),
                   fmt::format("Audio: {}: called from another thread than the one that made the system",
                               where.function_name()));
}

// A null id quietly gives null, while an id whose source was destroyed fails the assert. Callers
// test the pointer in either case.
AudioSystem::Source* AudioSystem::Find(SourceId id, std::source_location where) {
    CheckThread(where);
    Source* s = _sources.Find(id);
    if (!s && !id.IsNull()) [[unlikely]]
        FailAssert("source is live", where.file_name(), static_cast<int>(where.line()),
                   fmt::format("Audio: {}: source {} was destroyed", where.function_name(), id));
    return s;
}

const AudioSystem::Source* AudioSystem::Find(SourceId id, std::source_location where) const {
    // Shares the lookup above, which changes nothing in the system.
    return const_cast<AudioSystem*>(this)->Find(id, where);
}

SourceId AudioSystem::CreateSource(const SourceDesc& desc) {
    CheckThread(std::source_location::current());
    auto [id, s] = _sources.Add();
    s.desc = desc;
    s.desc.volume = std::clamp(Finite(desc.volume, 1), 0.0f, 1.0f);
    s.desc.pitch = std::clamp(Finite(desc.pitch, 1), MinPitch, MaxPitch);
    s.desc.spatialBlend = std::clamp(Finite(desc.spatialBlend, 0), 0.0f, 1.0f);
    s.desc.attenuation = Sanitized(desc.attenuation);
    // An unknown group falls back to the master group, so the gain is computed from a group the
    // mixer has.
    if (!_mixer.Contains(s.desc.group)) s.desc.group = _mixer.Master();
    // Works out the gain the source will be ranked by; with no voice yet, nothing is sent to the
    // output.
    Refresh(s);
    return id;
}

void AudioSystem::DestroySource(SourceId id) {
    Source* s = Find(id);
    if (!s) return;
    // The voice has to go back to the pool before the source is removed, as the source holds the
    // handle to it.
    Release(*s);
    _sources.Remove(id);
}

bool AudioSystem::IsValid(SourceId id) const {
    // Asks the container directly instead of going through Find, so a destroyed source answers
    // false here and does not fail the assert. Describe does the same.
    return _sources.Contains(id);
}

std::optional<SourceDesc> AudioSystem::Describe(SourceId id) const {
    const Source* s = _sources.Find(id);
    return s ? std::optional<SourceDesc>(s->desc) : std::nullopt;
}

void AudioSystem::SetClip(SourceId id, const Clip& clip) {
    Source* s = Find(id);
    if (!s) return;
    Release(*s);
    s->state = State::Stopped;
    // Must follow Release, which stores the old clip's position in time; the new clip would
    // otherwise start from there.
    s->time = 0;
    s->desc.clip = clip;
    Refresh(*s);
}

void AudioSystem::SetVolume(SourceId id, float volume) {
    if (Source* s = Find(id)) {
        s->desc.volume = std::clamp(Finite(volume, 1), 0.0f, 1.0f);
        Refresh(*s);
    }
}

void AudioSystem::SetPitch(SourceId id, float pitch) {
    if (Source* s = Find(id)) {
        s->desc.pitch = std::clamp(Finite(pitch, 1), MinPitch, MaxPitch);
        Refresh(*s);
    }
}

void AudioSystem::SetLoop(SourceId id, bool loop) {
    if (Source* s = Find(id)) {
        s->desc.loop = loop;
        Refresh(*s);
    }
}

void AudioSystem::SetSpatialBlend(SourceId id, float blend) {
    if (Source* s = Find(id)) {
        s->desc.spatialBlend = std::clamp(Finite(blend, 0), 0.0f, 1.0f);
        Refresh(*s);
    }
}

void AudioSystem::SetAttenuation(SourceId id, const Attenuation& attenuation) {
    if (Source* s = Find(id)) {
        s->desc.attenuation = Sanitized(attenuation);
        Refresh(*s);
    }
}

void AudioSystem::SetPosition(SourceId id, const Vector3& position) {
    if (Source* s = Find(id)) {
        s->desc.position = position;
        Refresh(*s);
    }
}

void AudioSystem::SetGroup(SourceId id, GroupId group) {
    if (Source* s = Find(id)) {
        s->desc.group = _mixer.Contains(group) ? group : _mixer.Master();
        Refresh(*s);
    }
}

void AudioSystem::SetUserValue(SourceId id, uint64_t value) {
    // No Refresh, as the value has no part in the sound. Update hands it back with the source's
    // end.
    if (Source* s = Find(id)) s->desc.userValue = value;
}

uint64_t AudioSystem::UserValue(SourceId id) const {
    const Source* s = Find(id);
    return s ? s->desc.userValue : 0;
}

// Starts from the beginning, also when the source is already playing or paused. An empty clip is
// ignored and leaves the state as it was.
void AudioSystem::Play(SourceId id) {
    Source* s = Find(id);
    if (!s || s->desc.clip.IsEmpty()) return;
    if (_pausedAll) Release(*s);  // starts once output resumes
    s->state = State::Playing;
    // Set after Release, which writes the old voice's position here.
    s->time = 0;
    if (_pausedAll) return;
    if (s->voice)
        _output->Play(s->voice);
    else
        Lend(*s, 1);
}

void AudioSystem::Stop(SourceId id) {
    if (Source* s = Find(id)) {
        Release(*s);
        s->state = State::Stopped;
        s->time = 0;
    }
}

void AudioSystem::Pause(SourceId id) {
    Source* s = Find(id);
    // A source that has run out but not been seen by Update yet is left alone, so it is still
    // reported as ended instead of being stuck in a pause.
    if (!s || s->state != State::Playing || RanOut(*s)) return;
    // Saves the position and frees the voice for others while the source is paused. Resume later
    // seeks a voice to that position.
    Release(*s);
    s->state = State::Paused;
}

void AudioSystem::Resume(SourceId id) {
    Source* s = Find(id);
    if (!s || s->state != State::Paused) return;
    s->state = State::Playing;
    // Under a global pause the new state is enough: ResumeAll rebalances and finds the source
    // waiting.
    if (!_pausedAll) Lend(*s, 1);
}

bool AudioSystem::IsPlaying(SourceId id) const {
    const Source* s = Find(id);
    // The state stays Playing until the next Update, so a sound that has just finished is told
    // apart by RanOut.
    return s && s->state == State::Playing && !RanOut(*s);
}

bool AudioSystem::IsPaused(SourceId id) const {
    const Source* s = Find(id);
    return s && s->state == State::Paused;
}

bool AudioSystem::IsHeard(SourceId id) const {
    const Source* s = Find(id);
    return s && s->voice != 0 && !RanOut(*s);
}

float AudioSystem::Time(SourceId id) const {
    const Source* s = Find(id);
    if (!s || s->state == State::Stopped || RanOut(*s)) return 0;
    return static_cast<float>(TimeOf(*s));
}

void AudioSystem::SetTime(SourceId id, float seconds) {
    Source* s = Find(id);
    if (!s || s->state == State::Stopped || RanOut(*s) || !std::isfinite(seconds)) return;
    // While a voice plays, the output keeps the position and the stored time is stale. For a
    // virtual source the stored time is the position; set to the clip's length without looping, it
    // counts as run out and the next Update ends it.
    if (s->voice)
        _output->Seek(s->voice, seconds);
    else
        s->time = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(s->desc.clip.Length()));
}

VoiceUse AudioSystem::Voices() const {
    // Voices in use are those made less those lying spare: 20 made with 4 spare means 16 in use.
    return {_voices.Made() - _voices.Spare(), _voices.Spare(), _voices.Limit()};
}

float AudioSystem::GainOf(const Source& s, const Placement& placement) const {
    // Three factors multiplied: volume 0.5, group gain 0.8 and distance gain 0.25 give 0.1.
    return s.desc.volume * _mixer.Gain(s.desc.group) * placement.distanceGain;
}

// Computed afresh from the mixer, so it can already include a change that the stored gain picks up
// at the next Update or Render.
float AudioSystem::EffectiveGain(SourceId id) const {
    const Source* s = Find(id);
    if (!s) return 0;
    return GainOf(*s, Place(_listener, s->desc.position, s->desc.spatialBlend, s->desc.attenuation));
}

void AudioSystem::Refresh(Source& s) {
    const Placement placement = Place(_listener, s.desc.position, s.desc.spatialBlend, s.desc.attenuation);
    VoiceParams p;
    p.gain = GainOf(s, placement);
    p.pitch = s.desc.pitch;
    p.loop = s.desc.loop;
    p.direction = placement.direction;
    p.radius = placement.radius;
    p.positional = s.desc.spatialBlend > 0;
    // Stored even without a voice, since Lend and Rebalance rank virtual sources by it.
    s.gain = p.gain;
    if (s.voice) _output->SetParams(s.voice, p);
}

void AudioSystem::RefreshAll() {
    for (Source& s : _sources)
        Refresh(s);
}

// Compares version numbers, so an untouched mixer costs no pass over the sources. A mixer change
// reaches the voices when Update or Render calls this.
void AudioSystem::ApplyMixerChanges() {
    if (_mixer.Version() == _appliedMixerVersion) return;
    _appliedMixerVersion = _mixer.Version();
    RefreshAll();
}

void AudioSystem::SetListener(const Vector3& position, const Quaternion& rotation) {
    _listener.position = position;
    const float length = glm::length(rotation);
    // Brings the rotation to length 1. One that is not finite or is close to zero has no direction
    // to keep and becomes the identity.
    _listener.rotation = std::isfinite(length) && length > 1e-6f ? rotation / length : Quaternion(1, 0, 0, 0);
    RefreshAll();
}

// Heard sources keep their voices and their Playing state, so IsPlaying stays true for them and
// ResumeAll can carry on where they were.
void AudioSystem::PauseAll() {
    if (_pausedAll) return;
    _pausedAll = true;
    for (Source& s : _sources)
        if (s.voice) _output->Pause(s.voice);
    _output->SetDevicePaused(true);
}

void AudioSystem::ResumeAll() {
    if (!_pausedAll) return;
    _pausedAll = false;
    _output->SetDevicePaused(false);
    for (Source& s : _sources)
        if (s.voice) _output->Resume(s.voice);
    // Sources played or resumed meanwhile start now, as far as the budget goes.
    Rebalance();
}

// Order matters: Release reads each position from the old output, so it comes before the voices
// and that output are destroyed. The old output is closed before the new one opens.
void AudioSystem::Reopen(const AudioConfig& config) {
    // Every source lets go of its voice, keeping its time; the new output lends them again.
    for (Source& s : _sources)
        Release(s);
    _voices.DestroyAll(*_output);
    _output.reset();
    _config = config;
    _output = OpenOutput(config);
    _voices.SetLimit(std::max(config.maxVoices, 1));
    Log::Info("Audio: output '{}' ({}, {} Hz)", _output->DeviceName(), ToString(_output->Kind()),
              _output->SampleRate());
    if (_pausedAll) _output->SetDevicePaused(true);
    // Under a global pause the sources stay without voices, and ResumeAll lends them out.
    if (!_pausedAll) Rebalance();
}

void AudioSystem::Update(float seconds) {
    CheckThread(std::source_location::current());
    // The list of ended sources covers one Update; whoever wants it must read it before the next.
    _ended.clear();
    if (_output->IsDisconnected()) {
        Log::Warning("Audio: output '{}' was disconnected; reopening", _output->DeviceName());
        AudioConfig again = _config;
        again.deviceName.clear();  // the named device is what went away
        Reopen(again);
    }
    ApplyMixerChanges();
    if (!_pausedAll) {
        _output->Advance(seconds);
        // The loopback output's clock is Render; everywhere else it is real time, which Update measures.
        if (_output->Kind() != OutputKind::Loopback) AdvanceVirtual(seconds);
    }
    // Ended sources are stopped and listed but not removed, so their ids stay valid. This runs
    // before Rebalance, which can then give their voices to waiting sources in the same frame.
    _sources.ForEach([&](SourceId id, Source& s) {
        if (s.state != State::Playing || !RanOut(s)) return;
        Release(s);
        s.state = State::Stopped;
        s.time = 0;
        _ended.push_back({id, s.desc.userValue});
    });
    if (!_pausedAll) Rebalance();
    _output->Collect();
}

// Produces the next stretch of sound from the loopback output, and an empty vector for any other
// output, a frame count of zero or less, or a failed render.
std::vector<float> AudioSystem::Render(int frames) {
    if (frames <= 0 || _output->Kind() != OutputKind::Loopback) return {};
    ApplyMixerChanges();
    // Two samples for each frame.
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    if (!_output->Render(samples)) return {};
    // Virtual sources keep step with what was rendered: 480 frames at 48000 Hz move them on by
    // 0.01 s.
    if (!_pausedAll) AdvanceVirtual(static_cast<double>(frames) / _output->SampleRate());
    return samples;
}

// ------------------------------------------------------------------------------------------- voices
//
// Only sources being heard hold an output voice. A playing source without one runs virtually: its time
// moves on here, and it takes a voice once it is loud enough. Loudness is the gain it would be mixed at.

namespace {
// A virtual source must be this much louder (about 2 dB) than the quietest heard one to take its voice,
// so two sounds of about the same level do not trade it back and forth every frame.
constexpr float TakeOverMargin = 1.25f;
}  // namespace

// With a voice the output decides; without one the stored time does. A looping virtual source does
// not run out, because its time wraps.
bool AudioSystem::RanOut(const Source& s) const {
    if (s.voice) return !_output->IsActive(s.voice);
    return !s.desc.loop && s.state != State::Stopped && s.time >= s.desc.clip.Length();
}

double AudioSystem::TimeOf(const Source& s) const {
    if (!s.voice) return s.time;
    // A voice that ran out leaves its source at the clip's end, to be reported as ended.
    return _output->IsActive(s.voice) ? _output->Time(s.voice) : s.desc.clip.Length();
}

// Gives a source a free voice, or takes that of the quietest heard source if this one is louder by
// the margin. Failing both, the source keeps its Playing state and runs virtually.
void AudioSystem::Lend(Source& s, float margin) {
    if (RanOut(s)) return;
    uint32_t voice = _voices.Take(*_output);
    if (!voice) {
        Source* quietest = nullptr;
        for (Source& other : _sources)
            if (other.voice && (!quietest || other.gain < quietest->gain)) quietest = &other;
        if (!quietest || !(s.gain > quietest->gain * margin)) return;  // plays virtually
        // Unhear hands the voice over directly, without a detour through the pool. The outbid
        // source keeps its position and goes on virtually.
        voice = Unhear(*quietest);
    }
    Hear(s, voice);
}

// The voice is assigned first because Refresh sends parameters only to a source that has one. The
// seek comes last and brings a source that was paused or ran virtually to the position it had
// reached.
void AudioSystem::Hear(Source& s, uint32_t voice) {
    s.voice = voice;
    _output->SetClip(voice, s.desc.clip);
    Refresh(s);
    _output->Play(voice);
    if (s.time > 0) _output->Seek(voice, static_cast<float>(s.time));
}

uint32_t AudioSystem::Unhear(Source& s) {
    const uint32_t voice = s.voice;
    if (!voice) return 0;
    // Read before the voice is cleared: without a voice TimeOf returns the stored time, and the
    // progress made while heard would be lost.
    s.time = TimeOf(s);
    s.voice = 0;
    _output->Stop(voice);
    return voice;
}

// Does nothing without a voice, so callers need not check. Afterwards the position is in the
// source's stored time.
void AudioSystem::Release(Source& s) {
    if (s.voice) _voices.Give(*_output, Unhear(s));
}

// Gives voices to the waiting sources that deserve them most. Paused and stopped sources are in
// neither list, and with nobody waiting the voices stay as they are.
void AudioSystem::Rebalance() {
    _heard.clear();
    _waiting.clear();
    for (Source& s : _sources)
        if (s.state == State::Playing && s.voice)
            _heard.push_back(&s);
        else if (s.state == State::Playing && !RanOut(s))
            _waiting.push_back(&s);
    if (_waiting.empty()) return;
    std::stable_sort(_waiting.begin(), _waiting.end(),
                     [](const Source* a, const Source* b) { return a->gain > b->gain; });
    std::stable_sort(_heard.begin(), _heard.end(),
                     [](const Source* a, const Source* b) { return a->gain < b->gain; });
    // The loudest waiting sources take free voices first, then those of the quietest heard ones. Each newly
    // heard source is louder than every one still waiting, so only the originally heard can be outbid.
    size_t quietest = 0;
    for (Source* s : _waiting) {
        uint32_t voice = _voices.Take(*_output);
        if (!voice) {
            // With heard gains 0.2 and 0.5, waiting gains 0.6 and 0.3 and no free voice, 0.6 beats
            // 0.2 * 1.25 = 0.25 and takes that voice; 0.3 does not beat 0.5 * 1.25 = 0.625.
            // Stopping there is right, as the remaining waiting sources are no louder and the
            // remaining heard ones no quieter.
            if (quietest == _heard.size() || !(s->gain > _heard[quietest]->gain * TakeOverMargin)) break;
            voice = Unhear(*_heard[quietest++]);
        }
        Hear(*s, voice);
    }
}

void AudioSystem::AdvanceVirtual(double seconds) {
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    for (Source& s : _sources) {
        if (s.state != State::Playing || s.voice) continue;
        const double length = s.desc.clip.Length();
        // Pitch sets the speed through the clip: 0.1 s at pitch 2 covers 0.2 s of it. Without
        // looping the time may pass the clip's length, which RanOut takes as the end.
        s.time += seconds * s.desc.pitch;
        // Keeps the part beyond the end, so the loop stays in step: 2.2 s in a clip of 2 s becomes
        // 0.2 s, even if one step spans several loops.
        if (s.desc.loop && s.time >= length) s.time = std::fmod(s.time, length);
    }
}

}  // namespace Engine::Audio
