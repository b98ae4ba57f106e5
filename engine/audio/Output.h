#pragma once
// Internal: what an AudioSystem asks of the thing that actually makes (or pretends to make) sound.
// A voice plays one clip; the system keeps the logical state of its sources on top.
#include "engine/audio/Clip.h"
#include "engine/audio/Types.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <span>
#include <string>

namespace Engine::Audio {

struct VoiceParams {
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    Vector3 direction{0, 0, 0};  // unit, OpenAL listener frame; zero plays centred
    float radius = 0;
    bool positional = false;  // pan even multi-channel clips toward `direction`
};

class Output {
public:
    virtual ~Output() = default;

    virtual OutputKind Kind() const = 0;
    virtual const std::string& DeviceName() const = 0;
    /// Frames per second of rendered output (loopback) or of the device's mixer.
    virtual int SampleRate() const = 0;

    /// A new voice, or 0 when the output has no room for more.
    virtual uint32_t CreateVoice() = 0;
    virtual void DestroyVoice(uint32_t voice) = 0;
    /// Stops the voice and gives it a new clip.
    virtual void SetClip(uint32_t voice, const Clip& clip) = 0;
    virtual void SetParams(uint32_t voice, const VoiceParams& params) = 0;
    /// Starts the clip from its beginning.
    virtual void Play(uint32_t voice) = 0;
    virtual void Pause(uint32_t voice) = 0;
    /// Continues a paused voice where it stopped.
    virtual void Resume(uint32_t voice) = 0;
    virtual void Stop(uint32_t voice) = 0;
    /// Playing or paused; false once a non-looping clip has run out.
    virtual bool IsActive(uint32_t voice) = 0;
    /// Seconds into the clip; 0 when not active.
    virtual float Time(uint32_t voice) = 0;
    virtual void Seek(uint32_t voice, float seconds) = 0;

    /// Simulated time passing; only outputs without a clock of their own use it.
    virtual void Advance(float seconds) = 0;
    /// Suspends or restarts the device's mixing (saves power while the game is in the background).
    virtual void SetDevicePaused(bool paused) = 0;
    /// Fills interleaved stereo float frames; false for outputs that cannot render on demand.
    virtual bool Render(std::span<float> stereoFrames) = 0;
    /// Lets go of device resources nobody uses any more.
    virtual void Collect() = 0;
    /// True once the device has gone away (headphones unplugged, USB device removed).
    virtual bool IsDisconnected() = 0;
};

}  // namespace Engine::Audio
