#pragma once
// Sound generation and measurement shared by the audio tests.
#include "engine/audio/Clip.h"
#include "engine/testing/TempFolder.h"

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace Engine::Audio::Test {

using Engine::Testing::TempFolder;

inline std::vector<float> Sine(float frequency, float seconds, int sampleRate, float amplitude = 0.5f) {
    std::vector<float> s(static_cast<size_t>(std::lround(seconds * static_cast<float>(sampleRate))));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * frequency * static_cast<float>(i) /
                                    static_cast<float>(sampleRate));
    return s;
}

inline Clip ToneClip(float frequency, float seconds, int sampleRate = 48000, float amplitude = 0.5f) {
    return Clip::FromSamples(Sine(frequency, seconds, sampleRate, amplitude), 1, sampleRate, "tone");
}

/// One channel (0 left, 1 right) of interleaved stereo, frames [first, first + count).
inline std::vector<float> Channel(std::span<const float> stereo, int channel, size_t first = 0,
                                  size_t count = SIZE_MAX) {
    std::vector<float> out;
    const size_t frames = stereo.size() / 2;
    for (size_t f = first; f < frames && f - first < count; ++f)
        out.push_back(stereo[f * 2 + channel]);
    return out;
}

inline float Rms(std::span<const float> samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (float x : samples)
        sum += static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

/// Amplitude of the sine at `frequency` within `samples` (a single-bin Fourier transform), for telling
/// apart tones mixed together. Exact for a whole number of periods; a tenth of a second separates tones
/// 50 Hz or more apart.
inline float ToneAmplitude(std::span<const float> samples, float frequency, int sampleRate) {
    if (samples.empty()) return 0;
    double re = 0, im = 0;
    const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
    for (size_t i = 0; i < samples.size(); ++i) {
        re += samples[i] * std::cos(step * static_cast<double>(i));
        im += samples[i] * std::sin(step * static_cast<double>(i));
    }
    return static_cast<float>(2.0 * std::hypot(re, im) / static_cast<double>(samples.size()));
}

/// Frequency from rising zero crossings, good to a few Hz for a clean tone of a tenth of a second or more.
inline float Frequency(std::span<const float> samples, int sampleRate) {
    int first = -1, last = -1, crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return static_cast<float>(crossings - 1) * static_cast<float>(sampleRate) /
           static_cast<float>(last - first);
}

}  // namespace Engine::Audio::Test
