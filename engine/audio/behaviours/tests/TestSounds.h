#pragma once
// Sound files and measurements for tests of the scene-level audio: writes small 16-bit WAV tones into a
// folder, measures rendered stereo.
#include "engine/audio/tests/AudioTestUtil.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace Engine::Audio::Test {

/// Writes a mono 16-bit PCM WAV of a sine tone (amplitude 0..1).
inline void WriteToneWav(const std::filesystem::path& file, float frequency, float seconds,
                         int sampleRate = 16000, float amplitude = 0.5f) {
    std::filesystem::create_directories(file.parent_path());
    const auto frames = static_cast<uint32_t>(std::lround(seconds * static_cast<float>(sampleRate)));
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>(
            std::lround(32767.0f * amplitude *
                        std::sin(2.0f * std::numbers::pi_v<float> * frequency * static_cast<float>(i) /
                                 static_cast<float>(sampleRate))));
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    const uint32_t dataBytes = frames * 2;
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(sampleRate));
    u32(static_cast<uint32_t>(sampleRate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (int16_t s : samples)
        u16(static_cast<uint16_t>(s));
}

/// RMS of one channel (0 left, 1 right) of interleaved stereo.
inline float ChannelRms(std::span<const float> stereo, int channel) {
    return Rms(Channel(stereo, channel));
}

}  // namespace Engine::Audio::Test
