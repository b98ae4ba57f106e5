#include "engine/audio/AudioSystem.h"

#include "engine/audio/HeadlessOutput.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {

float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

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

AudioSystem::AudioSystem(const AudioConfig& config) : _config(config), _output(OpenOutput(config)) {
    Log::Info("Audio: output '{}' ({}, {} Hz)", _output->DeviceName(), ToString(_output->Kind()),
              _output->SampleRate());
    _appliedMixerVersion = _mixer.Version();
}

AudioSystem::~AudioSystem() {
    // Voices go before the clips the sources hold.
    for (Source& s : _sources)
        _output->DestroyVoice(s.voice);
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

void AudioSystem::CheckThread(std::source_location where) const {
    if (std::this_thread::get_id() != _owner) [[unlikely]]
        FailAssert("on the owning thread", where.file_name(), static_cast<int>(where.line()),
                   fmt::format("Audio: {}: called from another thread than the one that made the system",
                               where.function_name()));
}

AudioSystem::Source* AudioSystem::Find(SourceId id, std::source_location where) {
    CheckThread(where);
    Source* s = _sources.Find(id);
    if (!s && !id.IsNull()) [[unlikely]]
        FailAssert("source is live", where.file_name(), static_cast<int>(where.line()),
                   fmt::format("Audio: {}: source {} was destroyed", where.function_name(), id));
    return s;
}

const AudioSystem::Source* AudioSystem::Find(SourceId id, std::source_location where) const {
    return const_cast<AudioSystem*>(this)->Find(id, where);
}

SourceId AudioSystem::CreateSource(const SourceDesc& desc) {
    CheckThread(std::source_location::current());
    const uint32_t voice = _output->CreateVoice();
    if (voice == 0) return {};
    auto [id, s] = _sources.Add();
    s.voice = voice;
    s.state = State::Stopped;
    s.pendingStart = false;
    s.desc = desc;
    s.desc.volume = std::clamp(Finite(desc.volume, 1), 0.0f, 1.0f);
    s.desc.pitch = std::clamp(Finite(desc.pitch, 1), MinPitch, MaxPitch);
    s.desc.spatialBlend = std::clamp(Finite(desc.spatialBlend, 0), 0.0f, 1.0f);
    s.desc.attenuation = Sanitized(desc.attenuation);
    if (!_mixer.Contains(s.desc.group)) s.desc.group = _mixer.Master();
    _output->SetClip(voice, s.desc.clip);
    Refresh(s);
    return id;
}

void AudioSystem::DestroySource(SourceId id) {
    Source* s = Find(id);
    if (!s) return;
    _output->DestroyVoice(s->voice);
    _sources.Remove(id);
}

bool AudioSystem::IsValid(SourceId id) const {
    return _sources.Contains(id);
}

std::optional<SourceDesc> AudioSystem::Describe(SourceId id) const {
    const Source* s = _sources.Find(id);
    return s ? std::optional<SourceDesc>(s->desc) : std::nullopt;
}

void AudioSystem::SetClip(SourceId id, const Clip& clip) {
    Source* s = Find(id);
    if (!s) return;
    _output->SetClip(s->voice, clip);
    s->state = State::Stopped;
    s->pendingStart = false;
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
    if (Source* s = Find(id)) s->desc.userValue = value;
}

uint64_t AudioSystem::UserValue(SourceId id) const {
    const Source* s = Find(id);
    return s ? s->desc.userValue : 0;
}

void AudioSystem::Play(SourceId id) {
    Source* s = Find(id);
    if (!s || s->desc.clip.IsEmpty()) return;
    s->state = State::Playing;
    if (_pausedAll) {
        _output->Stop(s->voice);
        s->pendingStart = true;
    } else {
        _output->Play(s->voice);
        s->pendingStart = false;
    }
}

void AudioSystem::Stop(SourceId id) {
    if (Source* s = Find(id)) {
        _output->Stop(s->voice);
        s->state = State::Stopped;
        s->pendingStart = false;
    }
}

void AudioSystem::Pause(SourceId id) {
    Source* s = Find(id);
    if (!s || s->state != State::Playing) return;
    if (!s->pendingStart) _output->Pause(s->voice);
    s->state = State::Paused;
}

void AudioSystem::Resume(SourceId id) {
    Source* s = Find(id);
    if (!s || s->state != State::Paused) return;
    s->state = State::Playing;
    if (_pausedAll) return;
    if (s->pendingStart) {
        _output->Play(s->voice);
        s->pendingStart = false;
    } else {
        _output->Resume(s->voice);
    }
}

bool AudioSystem::IsPlaying(SourceId id) const {
    const Source* s = Find(id);
    return s && s->state == State::Playing && (s->pendingStart || _output->IsActive(s->voice));
}

bool AudioSystem::IsPaused(SourceId id) const {
    const Source* s = Find(id);
    return s && s->state == State::Paused && (s->pendingStart || _output->IsActive(s->voice));
}

float AudioSystem::Time(SourceId id) const {
    const Source* s = Find(id);
    if (!s || s->state == State::Stopped || s->pendingStart) return 0;
    return _output->Time(s->voice);
}

void AudioSystem::SetTime(SourceId id, float seconds) {
    const Source* s = Find(id);
    if (s && s->state != State::Stopped && !s->pendingStart) _output->Seek(s->voice, seconds);
}

float AudioSystem::GainOf(const Source& s, const Placement& placement) const {
    return s.desc.volume * _mixer.Gain(s.desc.group) * placement.distanceGain;
}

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
    _output->SetParams(s.voice, p);
}

void AudioSystem::RefreshAll() {
    for (Source& s : _sources)
        Refresh(s);
}

void AudioSystem::ApplyMixerChanges() {
    if (_mixer.Version() == _appliedMixerVersion) return;
    _appliedMixerVersion = _mixer.Version();
    RefreshAll();
}

void AudioSystem::SetListener(const Vector3& position, const Quaternion& rotation) {
    _listener.position = position;
    const float length = glm::length(rotation);
    _listener.rotation = std::isfinite(length) && length > 1e-6f ? rotation / length : Quaternion(1, 0, 0, 0);
    RefreshAll();
}

void AudioSystem::PauseAll() {
    if (_pausedAll) return;
    _pausedAll = true;
    for (Source& s : _sources)
        if (s.state == State::Playing && !s.pendingStart) _output->Pause(s.voice);
    _output->SetDevicePaused(true);
}

void AudioSystem::ResumeAll() {
    if (!_pausedAll) return;
    _pausedAll = false;
    _output->SetDevicePaused(false);
    for (Source& s : _sources) {
        if (s.state != State::Playing) continue;
        if (s.pendingStart) {
            _output->Play(s.voice);
            s.pendingStart = false;
        } else {
            _output->Resume(s.voice);
        }
    }
}

void AudioSystem::Reopen(const AudioConfig& config) {
    struct Carried {
        float time = 0;
        bool active = false;
    };
    std::vector<Carried> carried;  // in the pool's order, which the second loop follows
    carried.reserve(_sources.Count());
    for (Source& s : _sources) {
        carried.push_back({_output->Time(s.voice), _output->IsActive(s.voice)});
        _output->DestroyVoice(s.voice);
        s.voice = 0;
    }
    _output.reset();
    _config = config;
    _output = OpenOutput(config);
    Log::Info("Audio: output '{}' ({}, {} Hz)", _output->DeviceName(), ToString(_output->Kind()),
              _output->SampleRate());
    if (_pausedAll) _output->SetDevicePaused(true);
    size_t i = 0;
    for (Source& s : _sources) {
        const Carried was = carried[i++];
        // A source that gets no voice on the new output plays as if its clip ended.
        s.voice = _output->CreateVoice();
        _output->SetClip(s.voice, s.desc.clip);
        Refresh(s);
        if (s.state == State::Stopped || s.pendingStart || !was.active) continue;
        _output->Play(s.voice);
        _output->Seek(s.voice, was.time);
        if (s.state == State::Paused || _pausedAll) _output->Pause(s.voice);
    }
}

void AudioSystem::Update(float seconds) {
    CheckThread(std::source_location::current());
    _ended.clear();
    if (_output->IsDisconnected()) {
        Log::Warning("Audio: output '{}' was disconnected; reopening", _output->DeviceName());
        AudioConfig again = _config;
        again.deviceName.clear();  // the named device is what went away
        Reopen(again);
    }
    ApplyMixerChanges();
    if (!_pausedAll) _output->Advance(seconds);
    _sources.ForEach([&](SourceId id, Source& s) {
        if (s.state != State::Playing || s.pendingStart || _output->IsActive(s.voice)) return;
        s.state = State::Stopped;
        _ended.push_back({id, s.desc.userValue});
    });
    _output->Collect();
}

std::vector<float> AudioSystem::Render(int frames) {
    if (frames <= 0 || _output->Kind() != OutputKind::Loopback) return {};
    ApplyMixerChanges();
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    if (!_output->Render(samples)) return {};
    return samples;
}

}  // namespace Engine::Audio
