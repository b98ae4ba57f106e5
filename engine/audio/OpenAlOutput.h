#pragma once
// Internal: output through OpenAL Soft, either to a playback device or to a loopback device rendered on
// demand.
#include "engine/audio/Output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <memory>
#include <vector>

namespace Engine::Audio {

class OpenAlOutput final : public Output {
public:
    /// Opens a playback device by name (empty: the system default); null with `error` filled on failure.
    static std::unique_ptr<OpenAlOutput> OpenDevice(const std::string& name, std::string& error);
    /// Opens a loopback device producing stereo float frames; null with `error` filled on failure.
    static std::unique_ptr<OpenAlOutput> OpenLoopback(int sampleRate, std::string& error);

    ~OpenAlOutput() override;
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    OutputKind Kind() const override { return _loopback ? OutputKind::Loopback : OutputKind::Device; }
    const std::string& DeviceName() const override { return _name; }
    int SampleRate() const override { return _sampleRate; }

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

    void Advance(float) override {}
    void SetDevicePaused(bool paused) override;
    bool Render(std::span<float> stereoFrames) override;
    void Collect() override;
    bool IsDisconnected() override;

private:
    struct Voice {
        ALuint source = 0;  // 0: free slot
        ALuint buffer = 0;
        int sampleRate = 48000;
        int64_t frames = 0;
    };
    struct Buffer {
        uint64_t clipId = 0;
        ALuint buffer = 0;
        std::weak_ptr<const void> lifetime;
    };

    OpenAlOutput() = default;
    bool CreateContext(const ALCint* attributes, std::string& error);
    void Bind() const;
    Voice* Find(uint32_t voice);
    ALint State(const Voice& v) const;
    ALuint BufferFor(const Clip& clip);

    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    bool _loopback = false;
    int _sampleRate = 48000;
    std::string _name;
    bool _hasRadius = false;
    bool _hasSpatialize = false;
    bool _canTellDisconnect = false;
    LPALCRENDERSAMPLESSOFT _render = nullptr;
    LPALCDEVICEPAUSESOFT _pauseDevice = nullptr;
    LPALCDEVICERESUMESOFT _resumeDevice = nullptr;
    std::vector<Voice> _voices;  // voice id = index + 1
    std::vector<Buffer> _buffers;
};

}  // namespace Engine::Audio
