#pragma once
// An animation clip: keyframed curves for bones (position, rotation, scale), for float channels and for
// active flags, addressed by name; a length, a loop flag, and events at times. A clip is bound to a skeleton
// once (names to indices) and then sampled.
#include "engine/animation/Curve.h"
#include "engine/animation/Pose.h"

#include <string>
#include <vector>

namespace Engine::Animation {

struct BoneCurves {
    std::string bone;
    VectorCurve position;  // empty: the bone keeps its rest position
    RotationCurve rotation;
    VectorCurve scale;
};

struct PropertyCurve {
    std::string path;  // a float channel of the skeleton
    FloatCurve curve;
};

struct ActiveCurve {
    std::string path;  // a flag channel of the skeleton
    FlagCurve curve;
};

/// A named moment of a clip, handed to the animated object's behaviours (`FillAmmunition` with 30, say).
struct ClipEvent {
    float time = 0;
    std::string name;
    int intArg = 0;
    bool hasInt = false;
};

struct Clip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<BoneCurves> bones;
    std::vector<PropertyCurve> floats;
    std::vector<ActiveCurve> flags;
    std::vector<ClipEvent> events;  // sorted by time, each within [0, length]

    /// Local time of a play head that has run `elapsed` seconds: wrapped for a loop, held at the end
    /// otherwise.
    float LocalTime(double elapsed) const;

    /// Appends (in time order) the indices of the events a play head crosses moving from `from` to `to`
    /// seconds of unwrapped play time: those in (from, to], and at `from` too when `includeFrom` (the first
    /// update of a play). A loop repeats its events every length; a clip that does not loop stops at its end,
    /// so an event at the end fires once when the head reaches it.
    void EventsCrossed(double from, double to, bool includeFrom, std::vector<int>& out) const {
        EventsCrossed(from, to, includeFrom, loop, out);
    }
    /// The same with the loop flag given (a state may loop a clip that does not, or the other way round).
    void EventsCrossed(double from, double to, bool includeFrom, bool looping, std::vector<int>& out) const;
};

/// A clip's curves resolved against one skeleton; curves naming nothing in it are skipped.
class BoundClip {
public:
    BoundClip() = default;
    BoundClip(const Clip& clip, const Skeleton& skeleton);

    const Clip* Source() const { return _clip; }
    /// Writes the animated channels at `elapsed` seconds of play (wrapped or held, see Clip::LocalTime) into
    /// `pose`, leaving everything the clip does not animate as it is.
    void Sample(double elapsed, Pose& pose) const;
    /// The same at a local time within [0, length].
    void SampleAt(float localTime, Pose& pose) const;

private:
    const Clip* _clip = nullptr;
    std::vector<int> _bones, _floats, _flags;  // target index per curve, -1 when the skeleton lacks it
};

}  // namespace Engine::Animation
