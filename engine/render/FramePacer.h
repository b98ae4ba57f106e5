#pragma once
// Frame pacing for when the display gives no vsync: says how long to wait so frames start at a steady rate.
#include <chrono>

namespace Engine::Render {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// 0 or less: no pacing.
    explicit FramePacer(int framesPerSecond = 60) { SetRate(framesPerSecond); }
    void SetRate(int framesPerSecond);
    int Rate() const { return _rate; }

    /// Time to wait from `now` until the next frame may start, and books that frame. When the caller fell
    /// more than a frame behind, the schedule restarts from `now` rather than rushing to catch up.
    Clock::duration Next(Clock::time_point now);
    /// Waits as Next says (sleeps).
    void Wait();

private:
    int _rate = 0;
    Clock::duration _period{};
    Clock::time_point _deadline{};
    bool _started = false;
};

}  // namespace Engine::Render
