/*
 * Maps play time to clip time, finds the events a step passes over, and writes curve values into a
 * pose. Binding resolves curve names to skeleton indices once, so that sampling works by index
 * alone. Sampling wraps or holds the time first, while event search stays in unwrapped time so
 * that a step across a loop's seam remains one interval.
 */
#include "engine/animation/Clip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine::Animation {
namespace {

// A huge step (a hitch, a state left playing for ages) reports at most this many loops of events.
constexpr double kMaxLoopsPerStep = 64;

}  // namespace

float Clip::LocalTime(double elapsed) const {
    if (length <= 0) return 0;
    if (!loop) return float(std::clamp(elapsed, 0.0, double(length)));
    // fmod keeps the sign of elapsed, so negative time needs the shift: with length 2, -0.5
    // becomes 1.5.
    double wrapped = std::fmod(elapsed, double(length));
    if (wrapped < 0) wrapped += length;
    return float(wrapped);
}

void Clip::EventsCrossed(double from, double to, bool includeFrom, bool looping,
                         std::vector<int>& out) const {
    if (events.empty() || to < from) return;
    std::vector<std::pair<double, int>> crossed;
    const auto inside = [&](double t) { return (t > from || (includeFrom && t == from)) && t <= to; };
    if (!looping || length <= 0) {
        const double end = std::max(0.0, double(length));
        // The lambda holds from and to by reference and so sees the clamped values. Once the head
        // has passed the end both equal it, and t > from stops an event there from firing again.
        from = std::clamp(from, 0.0, end);
        to = std::clamp(to, 0.0, end);
        for (size_t i = 0; i < events.size(); ++i)
            if (inside(events[i].time)) crossed.emplace_back(events[i].time, int(i));
    } else {
        const double first = std::floor(from / length);
        // When the cap applies, the earliest cycles of the step are the ones kept.
        const double last = std::min(std::floor(to / length), first + kMaxLoopsPerStep);
        for (double k = first; k <= last; ++k)
            for (size_t i = 0; i < events.size(); ++i) {
                // With length 2, a step from 1.5 to 2.5 crosses an event at 0.2 in cycle 1, where
                // t is 2.2.
                const double t = k * length + events[i].time;
                if (inside(t)) crossed.emplace_back(t, int(i));
            }
    }
    // Events may share a time, as one at the end of a cycle does with one at the start of the
    // next; a stable sort keeps them in cycle order.
    std::stable_sort(crossed.begin(), crossed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [time, index] : crossed)
        out.push_back(index);
}

BoundClip::BoundClip(const Clip& clip, const Skeleton& skeleton) : _clip(&clip) {
    // A curve without a target still adds an entry, because SampleAt pairs index i here with curve
    // i of the clip. Only a pointer to the clip is kept, so the clip must outlive this object and
    // keep its curve lists unchanged.
    for (const BoneCurves& c : clip.bones)
        _bones.push_back(skeleton.FindBone(c.bone));
    for (const PropertyCurve& c : clip.floats)
        _floats.push_back(skeleton.FindFloatChannel(c.path));
    for (const ActiveCurve& c : clip.flags)
        _flags.push_back(skeleton.FindFlagChannel(c.path));
}

void BoundClip::Sample(double elapsed, Pose& pose) const {
    if (_clip) SampleAt(_clip->LocalTime(elapsed), pose);
}

void BoundClip::SampleAt(float t, Pose& pose) const {
    if (!_clip) return;
    for (size_t i = 0; i < _bones.size(); ++i) {
        const int bone = _bones[i];
        if (bone < 0 || size_t(bone) >= pose.bones.size()) continue;
        const BoneCurves& c = _clip->bones[i];
        BoneTransform& target = pose.bones[size_t(bone)];
        if (!c.position.Empty()) target.position = c.position.Evaluate(t);
        // Interpolated rotation keys need not have unit length, which a rotation quaternion must
        // have.
        if (!c.rotation.Empty()) target.rotation = glm::normalize(c.rotation.Evaluate(t));
        if (!c.scale.Empty()) target.scale = c.scale.Evaluate(t);
    }
    for (size_t i = 0; i < _floats.size(); ++i) {
        const int channel = _floats[i];
        if (channel < 0 || size_t(channel) >= pose.floats.size()) continue;
        pose.floats[size_t(channel)] = _clip->floats[i].curve.Evaluate(t);
        pose.floatWritten[size_t(channel)] = 1;
    }
    for (size_t i = 0; i < _flags.size(); ++i) {
        const int channel = _flags[i];
        if (channel < 0 || size_t(channel) >= pose.flags.size()) continue;
        pose.flags[size_t(channel)] = _clip->flags[i].curve.Evaluate(t);
        pose.flagWritten[size_t(channel)] = 1;
    }
}

}  // namespace Engine::Animation
