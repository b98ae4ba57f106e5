#pragma once
// Decoded sound: 16-bit PCM, mono or stereo, shared cheaply between sources.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine::Audio {

class Clip {
public:
    /// No sound: plays as silence of length 0.
    Clip() = default;

    /// Decodes a WAV, Ogg/Vorbis or other libsndfile-readable file. A missing or broken file logs one error
    /// naming it and gives an empty clip (still named after the file).
    static Clip Load(const std::filesystem::path& file);
    /// Same, from encoded bytes already in memory (e.g. read from a packed asset archive).
    static Clip Decode(std::span<const std::byte> encoded, std::string name);
    /// A clip from interleaved float samples in -1..1 (values outside are clipped), for generated sounds.
    /// 1 or 2 channels; anything else logs an error and gives an empty clip.
    static Clip FromSamples(std::span<const float> interleaved, int channels, int sampleRate,
                            std::string name);

    bool IsEmpty() const { return Frames() == 0; }
    /// Length in seconds at normal pitch.
    float Length() const;
    int64_t Frames() const;
    int Channels() const;
    int SampleRate() const;
    /// Interleaved 16-bit samples, Frames() * Channels() of them.
    std::span<const int16_t> Samples() const;
    const std::string& Name() const;
    /// Unique per decoded clip (copies share it); 0 for a default-constructed clip.
    uint64_t Id() const;
    /// Expires when the last copy of this clip is gone, so caches of device buffers know when to let go.
    std::weak_ptr<const void> Lifetime() const { return _data; }

    friend bool operator==(const Clip& a, const Clip& b) { return a._data == b._data; }

private:
    struct Data;
    explicit Clip(std::shared_ptr<const Data> data) : _data(std::move(data)) {}
    static Clip Make(std::string name, int channels, int sampleRate, std::vector<int16_t> samples);

    std::shared_ptr<const Data> _data;
};

}  // namespace Engine::Audio
