#include "engine/tween/src/Node.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace Engine::Tween::Detail {
namespace {

// Frame times are floats: a root tween this close to its end counts as there, so 30 frames of 1/60 s
// finish a 0.5 s tween whichever way the sum rounds.
constexpr double EndSlack = 1e-5;
// Instant things still get a length to walk over, so "before" and "after" stay distinct.
constexpr double InstantLength = 1e-7;
// A huge jump over a short loop skips whole loops instead of playing each one.
constexpr long MaxCyclesPerSeek = 1000;

}  // namespace

double Node::TotalTime() const {
    const int n = EffectiveLoops();
    if (n < 0) return std::numeric_limits<double>::infinity();
    return delay + double(n) * std::max(CycleDuration(), InstantLength);
}

bool Node::LinksAlive() const {
    for (const auto& life : links)
        if (!life->alive) return false;
    return true;
}

int Node::CompletedLoops() const {
    if (!started) return 0;
    const double d = std::max(CycleDuration(), InstantLength);
    const double loopsPlayed = std::floor(std::max(time - delay, 0.0) / d);
    const int n = EffectiveLoops();
    if (n >= 0 && loopsPlayed >= n) return n;
    return int(std::min(loopsPlayed, double(INT_MAX)));
}

bool Node::Advance(double dt) {
    if (!Alive()) return false;
    if (paused) return true;
    const double total = TotalTime();
    double to = time + dt;
    if (to >= total - EndSlack) to = total;
    SeekTo(to, true);
    if (Alive() && time >= total) Finish(NodeState::Done);
    return Alive();
}

void Node::SeekTo(double to, bool fire) {
    if (!Alive()) return;
    if (!LinksAlive()) {
        KillQuietly();
        return;
    }
    const double total = TotalTime();
    to = std::min(to, total);
    const double from = time;
    const bool wasStarted = started;
    if (wasStarted && to == from) return;
    time = to;
    if (!started) {
        if (to - delay < 0) return;  // still waiting out the delay
        started = true;
        Begin();
        if (!Alive()) return;
    }
    const bool played = Walk(from - delay, to - delay, fire, !wasStarted);
    if (!Alive()) return;
    if (played && fire && onUpdate) {
        onUpdate();
        if (!Alive()) return;
    }
    const bool wasAtEnd = wasStarted && from >= total;
    if (fire && to >= total && !wasAtEnd && onComplete) onComplete();
}

bool Node::Walk(double e0, double e1, bool fire, bool firstEntry) {
    const double d = std::max(CycleDuration(), InstantLength);
    const int n = EffectiveLoops();
    const long last = n < 0 ? LONG_MAX : long(n) - 1;
    const bool yoyo = loopMode == LoopMode::Yoyo;
    const auto cycleOf = [&](double e, bool up) {
        const double c = up ? std::floor(e / d) : std::ceil(e / d) - 1;
        return long(std::clamp(c, 0.0, double(last)));
    };
    const auto local = [&](double e, long k) { return std::clamp(e - double(k) * d, 0.0, d); };

    if (!firstEntry && e0 >= 0 && e1 >= e0) {
        // The common step: forward inside one loop. Truncation is floor here, both times being positive.
        const long k = std::min(long(e1 / d), last);
        const double start = double(k) * d;
        if (e0 >= start) {
            const bool forward = !yoyo || k % 2 == 0;
            const double la = e0 - start, lb = std::min(e1 - start, d);
            Play(forward ? la : d - la, forward ? lb : d - lb, d, fire, false);
            return Alive();
        }
    }
    if (firstEntry || e1 >= e0) {
        // Forward. A point on a loop boundary belongs to the loop it starts, except the very end.
        if (e1 < 0) return false;  // rewound before the start and not there yet
        bool entering = firstEntry || e0 < 0;
        long kA = entering ? 0 : cycleOf(e0, true);
        const long kB = cycleOf(e1, true);
        if (kB - kA > MaxCyclesPerSeek) {
            kA = kB;
            entering = true;
        }
        for (long k = kA; k <= kB; ++k) {
            const bool enter = entering || k > kA;
            const double la = enter ? 0 : local(e0, k);
            const double lb = k == kB ? local(e1, k) : d;
            const bool forward = !yoyo || k % 2 == 0;
            if (enter) {
                BeginCycle(k, false);
                if (!Alive()) return false;
            }
            // Yoyo loops share their turning points with the loop before: those already happened.
            const bool inclusive = enter && !(yoyo && k > 0);
            Play(forward ? la : d - la, forward ? lb : d - lb, d, fire, inclusive);
            if (!Alive()) return false;
        }
        return true;
    }

    // Backward (only timelines played in reverse, and rewinds, go here).
    if (e0 <= 0) return false;  // already at the start
    const double b = std::max(e1, 0.0);
    long kA = cycleOf(e0, false);
    const long kB = b <= 0 ? 0 : cycleOf(b, false);
    bool entering = false;
    if (kA - kB > MaxCyclesPerSeek) {
        kA = kB;
        entering = true;
    }
    for (long k = kA; k >= kB; --k) {
        const bool enter = entering || k < kA;
        const double la = enter ? d : local(e0, k);
        const double lb = k == kB ? local(b, k) : 0;
        const bool forward = !yoyo || k % 2 == 0;
        if (enter) {
            BeginCycle(k, true);
            if (!Alive()) return false;
        }
        const bool inclusive = enter && !yoyo;
        Play(forward ? la : d - la, forward ? lb : d - lb, d, fire, inclusive);
        if (!Alive()) return false;
    }
    return true;
}

void Node::Kill(bool complete) {
    if (!Alive()) return;
    if (!LinksAlive()) {
        KillQuietly();
        return;
    }
    if (complete) {
        if (EffectiveLoops() < 0) {
            // Endless: finish the loop under way, or the next one if this one runs backwards.
            const double d = CycleDuration();
            long k = started ? long(std::floor(std::max(time - delay, 0.0) / d)) : 0;
            if (loopMode == LoopMode::Yoyo && k % 2 == 1) ++k;
            loops = int(std::min<long>(k + 1, INT_MAX));
        }
        SeekTo(TotalTime(), true);
        if (!Alive()) return;
    }
    Finish(NodeState::Killed);
}

void Node::KillQuietly() {
    if (!Alive()) return;
    state = NodeState::Killed;
    EndChildren(true);
}

void Node::Finish(NodeState how) {
    if (!Alive()) return;
    state = how;
    EndChildren(false);
    if (onKill) onKill();
}

}  // namespace Engine::Tween::Detail
