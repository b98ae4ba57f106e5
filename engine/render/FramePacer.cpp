/*
 * Spaces frames evenly by keeping a deadline that moves on by one period per frame. Next does the
 * arithmetic from a given time, and Wait feeds it the clock and sleeps.
 */
#include "engine/render/FramePacer.h"

#include <thread>

namespace Engine::Render {

void FramePacer::SetRate(int framesPerSecond) {
    _rate = framesPerSecond > 0 ? framesPerSecond : 0;
    _period = _rate > 0
                  ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _rate))
                  : Clock::duration::zero();
    _started = false;
}

FramePacer::Clock::duration FramePacer::Next(Clock::time_point now) {
    if (_rate <= 0) return Clock::duration::zero();
    if (!_started) {
        _started = true;
        _deadline = now + _period;
        return Clock::duration::zero();
    }
    if (now >= _deadline + _period) {
        _deadline = now + _period;  // fell behind: no burst of catch-up frames
        return Clock::duration::zero();
    }
    const Clock::duration wait = now < _deadline ? _deadline - now : Clock::duration::zero();
    // Adding to the deadline instead of to now keeps oversleeping from piling up. Deadline 100,
    // now 90 and period 16 give a wait of 10 and a deadline of 116.
    _deadline += _period;
    return wait;
}

void FramePacer::Wait() {
    const Clock::duration wait = Next(Clock::now());
    if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

}  // namespace Engine::Render
