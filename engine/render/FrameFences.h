#pragma once
// Bounds the frames the GPU has been handed but not finished. Where presenting does not block (offscreen
// surfaces, some phone drivers) nothing else stops the CPU from queueing frames faster than the GPU draws
// them, and every queued frame holds its command and vertex memory.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>

namespace Engine::Render {

class RenderBackend;

class FrameFences {
public:
    static constexpr int kDefaultMaxInFlight = 2;
    // A fence that never signals (a lost device, a broken driver) is given up after this long, so a frame
    // can stall but the game never hangs.
    static constexpr std::chrono::milliseconds kGiveUp{1000};

    explicit FrameFences(RenderBackend& backend, int maxInFlight = kDefaultMaxInFlight);
    ~FrameFences();
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;

    /// After a frame's commands (and its present) are issued: forgets finished frames, waits for the oldest
    /// while the limit is reached, then fences this frame.
    void EndFrame();

    /// 0: no limit (only to measure what the limit saves).
    void SetMaxInFlight(int frames) { _max = std::max(frames, 0); }
    int InFlight() const { return static_cast<int>(_fences.size()); }
    int MaxInFlight() const { return _max; }
    /// Frames that had to wait for the GPU since the start.
    int64_t Waits() const { return _waits; }

private:
    RenderBackend& _backend;
    int _max;
    std::deque<uint64_t> _fences;  // oldest first
    int64_t _waits = 0;
};

}  // namespace Engine::Render
