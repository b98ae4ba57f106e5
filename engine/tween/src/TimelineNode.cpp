/*
 * Keeps child tweens and callbacks in one list sorted by time and drives them from a single play
 * head. Entries go in only while Editable agrees, which means before the timeline has started and
 * before it sits inside another one; each addition also keeps cycle, the length of one loop, equal
 * to _end. Play then seeks the children to times relative to their own entries and runs the
 * callbacks the head crosses. BeginCycle resets the children between loops, so that Play can walk
 * the same list again.
 */
#include "engine/tween/src/TimelineNode.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine::Tween::Detail {

bool TimelineNode::Editable(std::string_view operation) const {
    if (!Alive()) return false;
    if (started || time > 0) {
        Log::Warning("Tween: {} ignored: the timeline has already started", operation);
        return false;
    }
    if (parent) {
        Log::Warning("Tween: {} ignored: the timeline is inside another one; build it before adding it",
                     operation);
        return false;
    }
    return true;
}

void TimelineNode::Place(Entry entry) {
    // upper_bound lands behind entries of equal time, so adding at 1, 1 and 0.5 gives 0.5, first
    // 1, second 1.
    const auto at = std::upper_bound(_entries.begin(), _entries.end(), entry.at,
                                     [](double t, const Entry& e) { return t < e.at; });
    _lastStart = entry.at;
    _entries.insert(at, std::move(entry));
}

bool TimelineNode::Add(double at, const std::shared_ptr<Node>& child, std::string_view operation) {
    if (!Editable(operation)) return false;
    if (!std::isfinite(at) || at < 0) {
        Log::Warning("Tween: {} ignored: time {} is not a time on a timeline", operation, at);
        return false;
    }
    if (!child || !child->Alive()) {
        Log::Warning("Tween: {} ignored: the tween is empty or has already ended", operation);
        return false;
    }
    // Longer rings are stopped by Editable: once B sits in A, B has a parent and takes no more
    // entries, so A cannot be put into it.
    if (child.get() == this) {
        Log::Warning("Tween: {} ignored: a timeline cannot contain itself", operation);
        return false;
    }
    if (child->parent) {
        Log::Warning("Tween: {} ignored: the tween is already on a timeline", operation);
        return false;
    }
    if (child->started || child->time > 0) {
        Log::Warning("Tween: {} ignored: the tween is already playing on its own", operation);
        return false;
    }
    // Has to come before TotalTime() below, so that the length is measured with one loop.
    if (child->loops < 0) {
        Log::Warning("Tween: {}: endless loops inside a timeline play once", operation);
        child->loops = 1;
    }
    child->parent = this;
    child->paused = false;
    _end = std::max(_end, at + child->TotalTime());
    cycle = _end;
    Place({at, child, {}});
    return true;
}

bool TimelineNode::AddCallback(double at, std::function<void()> fn, std::string_view operation) {
    if (!Editable(operation)) return false;
    if (!std::isfinite(at) || at < 0) {
        Log::Warning("Tween: {} ignored: time {} is not a time on a timeline", operation, at);
        return false;
    }
    // Play tells the two kinds of entry apart by testing the callback, and would follow a null
    // node if an entry had neither.
    if (!fn) return false;
    _end = std::max(_end, at);
    cycle = _end;
    Place({at, nullptr, std::move(fn)});
    return true;
}

bool TimelineNode::AddInterval(double seconds, std::string_view operation) {
    if (!Editable(operation)) return false;
    // Taken before _end moves: after a child ending at 1, an interval of 0.5 leaves the last start
    // at 1 and the end at 1.5.
    _lastStart = _end;
    if (seconds > 0) _end += seconds;
    cycle = _end;
    return true;
}

void TimelineNode::BeginCycle(long k, bool backwards) {
    if (k == 0 || loopMode == LoopMode::Yoyo) return;  // yoyo loops carry on from where the last one ended
    if (backwards) {
        // Walking down into the end of the loop before: everything as it stood at that end.
        for (Entry& e : _entries) {
            if (e.node && e.node->Alive()) e.node->SeekTo(e.node->TotalTime(), false);
            if (!Alive()) return;
        }
        return;
    }
    // A restarted loop: back to the start, latest first, so the earliest start values win.
    for (auto e = _entries.rbegin(); e != _entries.rend(); ++e) {
        // With moves 0 to 1 in x and then 0 to 1 in y, the second goes back to (1, 0, 0) first and
        // the first then to (0, 0, 0). Children that have not started hold no start value yet and
        // are skipped.
        if (e->node && e->node->Alive() && e->node->started) e->node->SeekTo(-1, false);
        if (!Alive()) return;
    }
}

void TimelineNode::Play(double from, double to, double, bool fire, bool inclusive) {
    // Children are sought to absolute times, so their values are right whatever the step; callbacks
    // run once as the play head crosses them.
    if (to >= from) {
        for (size_t i = 0; i < _entries.size(); ++i) {
            Entry& e = _entries[i];
            if (e.callback) {
                // The lower edge is open unless inclusive, so steps 0 to 1 and 1 to 2 run a
                // callback at 1 once.
                const bool crossed = (e.at > from || (inclusive && e.at == from)) && e.at <= to;
                if (fire && crossed) e.callback();
            } else if (e.node->Alive()) {
                const double target = to - e.at;
                // A child waits untouched until the head reaches it, so it reads its start value
                // only then. One that started in an earlier loop also takes negative times: head
                // 0.5 and entry 1 give -0.5.
                if (target >= 0 || e.node->started) e.node->SeekTo(target, fire);
            }
            if (!Alive()) return;
        }
        return;
    }
    // Backwards the list is walked from the end, so where two children share a target, the earlier
    // one has the last word.
    for (size_t i = _entries.size(); i-- > 0;) {
        Entry& e = _entries[i];
        if (e.callback) {
            const bool crossed = (e.at < from || (inclusive && e.at == from)) && e.at >= to;
            if (fire && crossed) e.callback();
        } else if (e.node->Alive() && e.node->started) {
            e.node->SeekTo(to - e.at, fire);
        }
        if (!Alive()) return;
    }
}

void TimelineNode::EndChildren(bool quietly) {
    for (Entry& e : _entries) {
        if (!e.node) continue;
        if (quietly)
            e.node->KillQuietly();
        else
            e.node->Kill(false);
    }
}

}  // namespace Engine::Tween::Detail
