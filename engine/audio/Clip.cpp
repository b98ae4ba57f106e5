/*
 * Turns encoded audio or raw float samples into blocks of 16-bit PCM that copies of a Clip share.
 * Load reads a whole file into memory and passes it to Decode, where libsndfile pulls the bytes
 * back out through the MemoryReader callbacks. Decode and FromSamples convert with ToPcm16 and
 * finish in Make, which assigns the id. The failures handled here log an error and still return a
 * named clip without samples, so callers can go on using the result.
 */
#include "engine/audio/Clip.h"

#include "engine/core/Log.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <vector>

namespace Engine::Audio {

// Reached only through a pointer to const once Make has filled it, which is what lets copies share
// it. Channels and sampleRate must stay above zero because Frames and Length divide by them.
struct Clip::Data {
    uint64_t id = 0;
    std::string name;
    int channels = 1;
    int sampleRate = 48000;
    std::vector<int16_t> samples;
};

namespace {

constexpr int MinSampleRate = 1000;
constexpr int MaxSampleRate = 384000;

// Counting starts at 1 because Id reports 0 for a clip without data. Relaxed ordering is enough:
// the numbers only have to differ between threads, not order other memory.
uint64_t NextClipId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Scaling by 32767 keeps both sides symmetric: 1.0 gives 32767, -1.0 gives -32767 and -32768 never
// occurs. NaN is handled first because clamp would let it through to lrint, which has no defined
// result for it.
int16_t ToPcm16(float x) {
    if (std::isnan(x)) return 0;
    return static_cast<int16_t>(std::lrint(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
}

// libsndfile reads from our memory buffer through these.
struct MemoryReader {
    // Borrowed, not owned: the encoded bytes must stay alive until sf_close.
    std::span<const std::byte> bytes;
    sf_count_t position = 0;
};

sf_count_t ReaderLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryReader*>(user)->bytes.size());
}

// Keeps position within 0..size, which ReaderRead relies on. With 100 bytes, SEEK_END and -10
// lands on 90; SEEK_CUR and +20 from there would be 110, so it returns -1 and the position stays
// at 90.
sf_count_t ReaderSeek(sf_count_t offset, int whence, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    const auto size = static_cast<sf_count_t>(r->bytes.size());
    sf_count_t target = offset;
    if (whence == SEEK_CUR) target = r->position + offset;
    if (whence == SEEK_END) target = size + offset;
    if (target < 0 || target > size) return -1;
    r->position = target;
    return r->position;
}

// Shortens a read that passes the end: with 10 bytes left and 64 asked for, it copies 10, and the
// next call returns 0.
sf_count_t ReaderRead(void* destination, sf_count_t count, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    const auto size = static_cast<sf_count_t>(r->bytes.size());
    const sf_count_t n = std::clamp<sf_count_t>(size - r->position, 0, std::max<sf_count_t>(count, 0));
    std::copy_n(r->bytes.data() + r->position, n, static_cast<std::byte*>(destination));
    r->position += n;
    return n;
}

// Fills the write slot of the callback table; Decode opens with SFM_READ only.
sf_count_t ReaderWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t ReaderTell(void* user) {
    return static_cast<MemoryReader*>(user)->position;
}

}  // namespace

Clip Clip::Make(std::string name, int channels, int sampleRate, std::vector<int16_t> samples) {
    auto data = std::make_shared<Data>();
    data->id = NextClipId();
    data->name = std::move(name);
    data->channels = channels;
    data->sampleRate = sampleRate;
    data->samples = std::move(samples);
    return Clip(std::move(data));
}

Clip Clip::Load(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    // On some platforms a directory opens as a stream without error, so it is tested separately.
    // Passing ec keeps that test from throwing.
    if (!in || std::filesystem::is_directory(file, ec)) {
        Log::Error("Audio clip '{}': cannot open the file", name);
        return Make(name, 1, 48000, {});
    }
    // The extra parentheses around the first iterator stop this from being parsed as a function
    // declaration.
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(std::as_bytes(std::span<const char>(raw)), name);
}

Clip Clip::Decode(std::span<const std::byte> encoded, std::string name) {
    MemoryReader reader{encoded};
    SF_VIRTUAL_IO io{ReaderLength, ReaderSeek, ReaderRead, ReaderWrite, ReaderTell};
    // Zeroed because libsndfile expects the format field to be 0 when opening for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (!file) {
        // There is no handle after a failed open, so the null argument asks for the library's last
        // open error.
        Log::Error("Audio clip '{}': cannot decode ({})", name, sf_strerror(nullptr));
        return Make(std::move(name), 1, 48000, {});
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate < MinSampleRate ||
        info.samplerate > MaxSampleRate) {
        Log::Error("Audio clip '{}': unsupported layout ({} channels at {} Hz; need 1 or 2 channels)", name,
                   info.channels, info.samplerate);
        sf_close(file);
        return Make(std::move(name), 1, 48000, {});
    }

    // Read until the decoder runs dry rather than trusting the header's frame count.
    std::vector<int16_t> samples;
    std::vector<float> chunk(4096 * static_cast<size_t>(info.channels));
    const sf_count_t chunkFrames = 4096;
    for (;;) {
        const sf_count_t got = sf_readf_float(file, chunk.data(), chunkFrames);
        if (got <= 0) break;
        // The read counts frames, not values: 4096 stereo frames are 8192 floats.
        const size_t n = static_cast<size_t>(got) * static_cast<size_t>(info.channels);
        for (size_t i = 0; i < n; ++i)
            samples.push_back(ToPcm16(chunk[i]));
    }
    // A read of zero frames can mean the end or an error, and only this tells them apart. It must
    // come before sf_close, which frees the handle. On error the samples decoded so far are
    // dropped, but the layout is kept.
    const int error = sf_error(file);
    if (error != SF_ERR_NO_ERROR) {
        Log::Error("Audio clip '{}': decoding failed ({})", name, sf_error_number(error));
        sf_close(file);
        return Make(std::move(name), info.channels, info.samplerate, {});
    }
    sf_close(file);
    return Make(std::move(name), info.channels, info.samplerate, std::move(samples));
}

Clip Clip::FromSamples(std::span<const float> interleaved, int channels, int sampleRate, std::string name) {
    if (channels < 1 || channels > 2 || sampleRate < MinSampleRate || sampleRate > MaxSampleRate) {
        Log::Error("Audio clip '{}': unsupported layout ({} channels at {} Hz; need 1 or 2 channels)", name,
                   channels, sampleRate);
        return Make(std::move(name), 1, 48000, {});
    }
    // Integer division drops an incomplete last frame: 5 floats in stereo give 2 frames, so 4
    // samples are kept.
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = ToPcm16(interleaved[i]);
    return Make(std::move(name), channels, sampleRate, std::move(samples));
}

// Divides in double and narrows at the end; 72000 frames at 48000 Hz give 1.5.
float Clip::Length() const {
    return _data ? static_cast<float>(static_cast<double>(Frames()) / _data->sampleRate) : 0.0f;
}

int64_t Clip::Frames() const {
    return _data ? static_cast<int64_t>(_data->samples.size() / static_cast<size_t>(_data->channels)) : 0;
}

int Clip::Channels() const {
    return _data ? _data->channels : 1;
}

// The fallback is nonzero so that dividing by it stays valid, as HeadlessOutput::SetClip does for
// a clip without data.
int Clip::SampleRate() const {
    return _data ? _data->sampleRate : 48000;
}

// A view into the shared data, valid only while some copy of the clip is alive.
std::span<const int16_t> Clip::Samples() const {
    return _data ? std::span<const int16_t>(_data->samples) : std::span<const int16_t>();
}

const std::string& Clip::Name() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return _data ? _data->name : none;
}

uint64_t Clip::Id() const {
    return _data ? _data->id : 0;
}

}  // namespace Engine::Audio
