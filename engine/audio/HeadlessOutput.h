/*
 * Implements Output with plain per-voice state instead of a device. Clip and parameter calls set a
 * voice's length, speed and looping, transport calls change its state, and time passes only
 * through Advance. The device-side calls do nothing or answer false.
 */
#pragma once
// Internal: an output with no sound at all whose voices still keep time, driven by Advance.
#include "engine/audio/Output.h"

#include <vector>

namespace Engine::Audio {

class HeadlessOutput final : public Output {
public:
    OutputKind Kind() const override { return OutputKind::Headless; }
    const std::string& DeviceName() const override { return _name; }
    int SampleRate() const override { return 48000; }

    uint32_t CreateVoice() override;
    void DestroyVoice(uint32_t voice) override;
    void SetClip(uint32_t voice, const Clip& clip) override;
    void SetParams(uint32_t voice, const VoiceParams& params) override;
    void Play(uint32_t voice) override;
    void Pause(uint32_t voice) override;
    void Resume(uint32_t voice) override;
    void Stop(uint32_t voice) override;
    bool IsActive(uint32_t voice) override;
    float Time(uint32_t voice) override;
    void Seek(uint32_t voice, float seconds) override;

    void Advance(float seconds) override;
    // Does not stop the clocks; voices stand still only while Advance is not called.
    void SetDevicePaused(bool) override {}
    bool Render(std::span<float>) override { return false; }
    void Collect() override {}
    bool IsDisconnected() override { return false; }

private:
    enum class State { Stopped, Playing, Paused };
    struct Voice {
        bool used = false;
        // Seconds at normal pitch; 0 until SetClip, and Play leaves such a voice stopped.
        double length = 0;
        // Seconds into the clip, so 0.5 seconds of Advance at pitch 2 adds 1.
        double time = 0;
        float pitch = 1;
        bool loop = false;
        State state = State::Stopped;
    };
    Voice* Find(uint32_t voice);

    std::string _name = "Headless";
    std::vector<Voice> _voices;  // voice id = index + 1
};

}  // namespace Engine::Audio
