#pragma once
// Keyframed curves: a value per key time, read between keys by step, linear or cubic interpolation.
#include "engine/core/Math.h"

#include <vector>

namespace Engine::Animation {

enum class Interpolation {
    Step,    // hold each key's value until the next key
    Linear,  // straight line between keys (rotations: spherical)
    Cubic,   // smooth Catmull-Rom through the keys (positions, scales, floats; rotations read it as linear)
};

template <class T>
struct Curve {
    std::vector<float> times;  // ascending
    std::vector<T> values;     // one per time
    Interpolation interpolation = Interpolation::Linear;

    bool Empty() const { return times.empty(); }
    /// The value at `time`; before the first key the first value, after the last key the last.
    T Evaluate(float time) const;
};

using FloatCurve = Curve<float>;
using VectorCurve = Curve<Vector3>;
using RotationCurve = Curve<Quaternion>;
/// Flags always step: an object is shown or hidden from its key on.
using FlagCurve = Curve<bool>;

extern template struct Curve<float>;
extern template struct Curve<Vector3>;
extern template struct Curve<Quaternion>;
extern template struct Curve<bool>;

}  // namespace Engine::Animation
