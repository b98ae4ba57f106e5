#pragma once
// Tells whether presenting really waits for the display. A driver may accept a swap interval and still
// return from every swap at once (SDL's offscreen surfaces, some phones); the only sign is frames arriving
// faster than the display refreshes.
#include <chrono>
#include <vector>

namespace Engine::Render {

class SwapWatch {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kSample = 30;  // presents judged together

    explicit SwapWatch(double refreshRate = 60);

    /// One present returned at `now`. True when this present decided that swapping does not wait: the
    /// median time between presents of the last sample was well under one refresh.
    bool Presented(Clock::time_point now);
    /// A gap in presenting (minimised, hidden): the next interval is not a sign of anything.
    void Pause() { _hasLast = false; }
    bool SwapDoesNotWait() const { return _doesNotWait; }

private:
    Clock::duration _refresh;
    Clock::time_point _last{};
    bool _hasLast = false;
    bool _doesNotWait = false;
    std::vector<Clock::duration> _intervals;
};

}  // namespace Engine::Render
