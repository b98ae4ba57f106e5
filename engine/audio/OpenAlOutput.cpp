/*
 * Plays clips through OpenAL, either on a playback device or into memory on request. The two
 * factories open the device, give it to the object and share CreateContext; after a failure there
 * the destructor cleans up. Voice ids index a table of AL sources and are looked up through Find,
 * which makes this object's context current before AL is called on them. SetClip uploads a clip's
 * samples once into a buffer that voices share, and Collect deletes buffers whose clip is gone and
 * that no voice still holds.
 */
#include "engine/audio/OpenAlOutput.h"

#include "engine/core/Log.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Engine::Audio {

namespace {

// Gains above 1 come from mixer boosts; this is the most any source may reach.
constexpr float MaxSourceGain = 10.0f;

std::string AlcErrorText(ALCenum code) {
    switch (code) {
        case ALC_INVALID_DEVICE:
            return "invalid device";
        case ALC_INVALID_CONTEXT:
            return "invalid context";
        case ALC_INVALID_ENUM:
            return "invalid enum";
        case ALC_INVALID_VALUE:
            return "invalid value";
        case ALC_OUT_OF_MEMORY:
            return "out of memory";
        default:
            return fmt::format("error 0x{:x}", code);
    }
}

// OpenAL Soft and the ALSA library it loads print errors of their own on stderr: on a machine without a
// sound card, nine lines for one failed open, where our single warning says it all. Unless the developer
// asked for the library's log (ALSOFT_LOGLEVEL), its level is set to silent before its first use (it reads
// the setting once), and ALSA's error printer is swapped for a silent one while a device opens. ALSA is
// looked up at run time: OpenAL loads it anyway when it is installed, and without it there is nothing to
// silence.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

class QuietDeviceOpen {
public:
    QuietDeviceOpen() {
        // Evaluated once per process, before our own setenv: a device opened later would otherwise
        // find the variable we set ourselves and take it for the developer's wish.
        static const bool libraryLogWanted = [] {
            if (std::getenv("ALSOFT_LOGLEVEL")) return true;
            setenv("ALSOFT_LOGLEVEL", "0", 0);
            return false;
        }();
        if (libraryLogWanted) return;
        _alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (_alsa) _setHandler = reinterpret_cast<SetHandler>(dlsym(_alsa, "snd_lib_error_set_handler"));
        if (_setHandler) _setHandler(&QuietAlsaError);
    }
    ~QuietDeviceOpen() {
        // The printer goes back before dlclose, because _setHandler points into the library that
        // the handle keeps loaded.
        if (_setHandler) _setHandler(nullptr);  // ALSA's own printer again
        if (_alsa) dlclose(_alsa);
    }
    QuietDeviceOpen(const QuietDeviceOpen&) = delete;
    QuietDeviceOpen& operator=(const QuietDeviceOpen&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* _alsa = nullptr;
    SetHandler _setHandler = nullptr;
};

}  // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenDevice(const std::string& name, std::string& error) {
    ALCdevice* device = nullptr;
    {
        QuietDeviceOpen quiet;
        device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    }
    if (!device) {
        // OpenAL Soft's backends report every failed open as "out of memory", so its code says nothing.
        error = fmt::format("cannot open the sound device '{}' (none there, or in use)",
                            name.empty() ? "default" : name);
        return nullptr;
    }
    // From here the object owns the device, so an early return closes it through the destructor.
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<OpenAlOutput> out(new OpenAlOutput());
    out->_device = device;
    if (!out->CreateContext(nullptr, error)) return nullptr;
    const ALCchar* spec = nullptr;
    if (alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT"))
        spec = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    if (!spec) spec = alcGetString(device, ALC_DEVICE_SPECIFIER);
    out->_name = spec ? spec : "OpenAL device";
    out->_canTellDisconnect = alcIsExtensionPresent(device, "ALC_EXT_disconnect");
    // Without the extension both pointers stay null and SetDevicePaused does nothing.
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
        out->_pauseDevice =
            reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        out->_resumeDevice =
            reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    }
    return out;
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenLoopback(int sampleRate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback rendering";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) {
        error = "OpenAL loopback functions are missing";
        return nullptr;
    }
    ALCdevice* device = open(nullptr);
    if (!device) {
        error = fmt::format("cannot open a loopback device ({})", AlcErrorText(alcGetError(nullptr)));
        return nullptr;
    }
    std::unique_ptr<OpenAlOutput> out(new OpenAlOutput());
    out->_device = device;
    out->_loopback = true;
    out->_render = render;
    if (!supported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = fmt::format("loopback cannot render stereo float at {} Hz", sampleRate);
        return nullptr;
    }
    // Plain linear panning so what tests measure is what the mixer was asked for.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    if (!out->CreateContext(attributes, error)) return nullptr;
    out->_name = "Loopback";
    return out;
}

// Second half of both factories. It needs _device set, and leaves _context null on failure so that
// the destructor skips the AL clean-up and only closes the device. Null attributes take the
// device's defaults.
bool OpenAlOutput::CreateContext(const ALCint* attributes, std::string& error) {
    _context = alcCreateContext(_device, attributes);
    if (!_context) {
        error = fmt::format("cannot create a context ({})", AlcErrorText(alcGetError(_device)));
        return false;
    }
    Bind();
    ALCint frequency = 0;
    alcGetIntegerv(_device, ALC_FREQUENCY, 1, &frequency);
    if (frequency > 0) _sampleRate = frequency;
    // We attenuate and place sources ourselves; OpenAL only pans around a fixed listener.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0);
    const ALfloat orientation[] = {0, 0, -1, 0, 1, 0};
    alListener3f(AL_POSITION, 0, 0, 0);
    alListenerfv(AL_ORIENTATION, orientation);
    _hasRadius = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS");
    _hasSpatialize = alIsExtensionPresent("AL_SOFT_source_spatialize");
    alGetError();
    return true;
}

// Tears down in order of dependence: sources first, since a buffer attached to one cannot be
// deleted, then buffers, context and device. The context must not be current when it is destroyed,
// and a device cannot close while it still has a context.
OpenAlOutput::~OpenAlOutput() {
    if (_context) {
        Bind();
        for (Voice& v : _voices)
            if (v.source) alDeleteSources(1, &v.source);
        for (Buffer& b : _buffers)
            if (b.buffer) alDeleteBuffers(1, &b.buffer);
        if (alcGetCurrentContext() == _context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
    }
    if (_device) alcCloseDevice(_device);
}

void OpenAlOutput::Bind() const {
    // Several systems may exist at once (tests, tools); each call works on its own context.
    if (alcGetCurrentContext() != _context) alcMakeContextCurrent(_context);
}

// Turns an id into its slot; 0, ids past the table and free slots give null. On success this
// context is current, so callers can go straight to AL calls. The pointer holds only until
// CreateVoice grows the table.
OpenAlOutput::Voice* OpenAlOutput::Find(uint32_t voice) {
    if (voice == 0 || voice > _voices.size() || !_voices[voice - 1].source) return nullptr;
    Bind();
    return &_voices[voice - 1];
}

ALint OpenAlOutput::State(const Voice& v) const {
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state;
}

uint32_t OpenAlOutput::CreateVoice() {
    Bind();
    // Clears stale errors: AL keeps the first one until it is read, and the check below must speak
    // for alGenSources alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) return 0;  // the caller's budget tells, once
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    // AL_MAX_GAIN starts at 1 and would cut off mixer boosts.
    alSourcef(source, AL_MAX_GAIN, MaxSourceGain);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    // Freed slots are reused first: with voices 1 to 3 made and 2 destroyed, index 1 is free and
    // the next voice is 2 again. An id kept after DestroyVoice may therefore come to mean another
    // voice.
    auto free = std::find_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.source == 0; });
    if (free == _voices.end()) free = _voices.insert(_voices.end(), Voice{});
    *free = Voice{};
    free->source = source;
    return static_cast<uint32_t>(free - _voices.begin()) + 1;
}

void OpenAlOutput::DestroyVoice(uint32_t voice) {
    if (Voice* v = Find(voice)) {
        alSourceStop(v->source);
        alDeleteSources(1, &v->source);
        *v = Voice{};
    }
}

// Gives the AL buffer of a clip, uploading on first use and finding it by clip id afterwards. 0
// means the samples were refused; that answer is cached too, so the error is not logged on every
// play.
ALuint OpenAlOutput::BufferFor(const Clip& clip) {
    for (const Buffer& b : _buffers)
        if (b.clipId == clip.Id()) return b.buffer;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const std::span<const int16_t> samples = clip.Samples();
    alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size_bytes()),
                 clip.SampleRate());
    // One check covers both generating and filling, as an error from either call stays until it is
    // read.
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        Log::Error("Audio clip '{}': the output refused its samples (AL error 0x{:x})", clip.Name(), e);
        if (buffer) alDeleteBuffers(1, &buffer);
        // Remembered as refused: voices are lent again on every play, and the clip stays as silent.
        _buffers.push_back({clip.Id(), 0, clip.Lifetime()});
        return 0;
    }
    _buffers.push_back({clip.Id(), buffer, clip.Lifetime()});
    return buffer;
}

// An empty or refused clip leaves the voice with buffer 0, which Play and IsActive treat as
// nothing to play.
void OpenAlOutput::SetClip(uint32_t voice, const Clip& clip) {
    Voice* v = Find(voice);
    if (!v) return;
    alSourceStop(v->source);
    // AL refuses a buffer change on a playing or paused source, hence the stop first. Detaching
    // also lets Collect delete the old buffer.
    alSourcei(v->source, AL_BUFFER, 0);
    v->buffer = clip.IsEmpty() ? 0 : BufferFor(clip);
    v->sampleRate = clip.SampleRate();
    v->frames = v->buffer ? clip.Frames() : 0;
    if (v->buffer) alSourcei(v->source, AL_BUFFER, static_cast<ALint>(v->buffer));
}

void OpenAlOutput::SetParams(uint32_t voice, const VoiceParams& p) {
    Voice* v = Find(voice);
    if (!v) return;
    alSourcef(v->source, AL_GAIN, std::clamp(p.gain, 0.0f, MaxSourceGain));
    alSourcef(v->source, AL_PITCH, p.pitch);
    alSourcei(v->source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    alSource3f(v->source, AL_POSITION, p.direction.x, p.direction.y, p.direction.z);
    if (_hasRadius) alSourcef(v->source, AL_SOURCE_RADIUS, p.radius);
    // Stereo clips keep their own image when flat and collapse to a point that pans when positional.
    if (_hasSpatialize)
        alSourcei(v->source, AL_SOURCE_SPATIALIZE_SOFT, p.positional ? AL_TRUE : AL_AUTO_SOFT);
}

void OpenAlOutput::Play(uint32_t voice) {
    Voice* v = Find(voice);
    if (!v || !v->buffer) return;
    // Rewinding first makes a paused or playing source start over instead of resuming.
    alSourceRewind(v->source);
    alSourcePlay(v->source);
}

void OpenAlOutput::Pause(uint32_t voice) {
    if (Voice* v = Find(voice); v && State(*v) == AL_PLAYING) alSourcePause(v->source);
}

void OpenAlOutput::Resume(uint32_t voice) {
    // The paused check matters: alSourcePlay on a stopped source would start the clip over from
    // its beginning.
    if (Voice* v = Find(voice); v && State(*v) == AL_PAUSED) alSourcePlay(v->source);
}

void OpenAlOutput::Stop(uint32_t voice) {
    if (Voice* v = Find(voice)) alSourceStop(v->source);
}

// A non-looping source turns to AL_STOPPED by itself at the end of its clip, so nothing here has
// to track the end.
bool OpenAlOutput::IsActive(uint32_t voice) {
    Voice* v = Find(voice);
    if (!v || !v->buffer) return false;
    const ALint state = State(*v);
    return state == AL_PLAYING || state == AL_PAUSED;
}

float OpenAlOutput::Time(uint32_t voice) {
    if (!IsActive(voice)) return 0;
    const Voice& v = _voices[voice - 1];
    ALint offset = 0;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    // Frame 22050 of a 44100 Hz clip gives 0.5 s. Pitch plays no part, since the offset counts the
    // clip's own frames.
    return static_cast<float>(static_cast<double>(offset) / v.sampleRate);
}

void OpenAlOutput::Seek(uint32_t voice, float seconds) {
    if (!IsActive(voice) || !std::isfinite(seconds)) return;
    const Voice& v = _voices[voice - 1];
    // Held to 0..frames-1, because AL refuses an offset past the end: in a 48000-frame clip at
    // 48000 Hz, 0.5 s is frame 24000, 2 s becomes 47999 and -1 s becomes 0. The product is taken
    // in double, as a float counts whole frames exactly only up to 16777216, about 350 s at that
    // rate.
    const double frame = std::clamp(std::floor(static_cast<double>(seconds) * v.sampleRate), 0.0,
                                    static_cast<double>(std::max<int64_t>(v.frames - 1, 0)));
    alSourcei(v.source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
}

void OpenAlOutput::SetDevicePaused(bool paused) {
    if (_loopback) return;
    if (paused && _pauseDevice) _pauseDevice(_device);
    if (!paused && _resumeDevice) _resumeDevice(_device);
}

bool OpenAlOutput::Render(std::span<float> stereoFrames) {
    if (!_loopback) return false;
    Bind();
    // The span counts floats and the call counts frames of two: 960 floats are 480 frames. An odd
    // last float stays unwritten.
    _render(_device, stereoFrames.data(), static_cast<ALCsizei>(stereoFrames.size() / 2));
    return true;
}

bool OpenAlOutput::IsDisconnected() {
    if (!_canTellDisconnect) return false;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(_device, ALC_CONNECTED, 1, &connected);
    return connected == ALC_FALSE;
}

// Entries stay while their clip lives. Once it is gone, a refused entry has no buffer to delete
// and is simply dropped, while a buffer still attached to a voice waits for a later call, since AL
// would not delete it; SetClip or DestroyVoice on that voice releases it.
void OpenAlOutput::Collect() {
    Bind();
    std::erase_if(_buffers, [this](const Buffer& b) {
        if (!b.lifetime.expired()) return false;
        if (!b.buffer) return true;
        const bool attached =
            std::any_of(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.buffer == b.buffer; });
        if (attached) return false;
        alDeleteBuffers(1, &b.buffer);
        return true;
    });
}

}  // namespace Engine::Audio
