/*
 * Gathers the gaps between presents into samples of kSample and compares each sample's median with
 * the refresh period. The first fast sample makes Presented return true once and latches
 * _doesNotWait.
 */
#include "engine/render/SwapWatch.h"

#include <algorithm>

namespace Engine::Render {

SwapWatch::SwapWatch(double refreshRate)
    : _refresh(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / (refreshRate > 0 ? refreshRate : 60.0)))) {
    _intervals.reserve(kSample);
}

bool SwapWatch::Presented(Clock::time_point now) {
    if (_doesNotWait) return false;
    const bool measured = _hasLast;
    const Clock::time_point last = _last;
    _last = now;
    _hasLast = true;
    if (!measured) return false;
    _intervals.push_back(now - last);
    if (static_cast<int>(_intervals.size()) < kSample) return false;
    // The median ignores the odd slow frame (loading, a stall) and the odd early return.
    std::nth_element(_intervals.begin(), _intervals.begin() + kSample / 2, _intervals.end());
    const Clock::duration median = _intervals[kSample / 2];
    _intervals.clear();
    // The limit is three quarters of a refresh: at 60 Hz about 12.5 ms, so a 4 ms median trips it.
    _doesNotWait = median * 4 < _refresh * 3;
    return _doesNotWait;
}

}  // namespace Engine::Render
