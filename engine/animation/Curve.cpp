#include "engine/animation/Curve.h"

#include <algorithm>
#include <type_traits>

namespace Engine::Animation {
namespace {

template <class T>
T Lerp(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    // glm's slerp takes the short way and falls back to a lerp for nearly equal rotations.
    return glm::slerp(a, b, t);
}

// Slope at key i from its neighbours (one-sided at the ends), per unit of time.
template <class T>
T Slope(const std::vector<float>& times, const std::vector<T>& values, size_t i) {
    const size_t before = i == 0 ? 0 : i - 1;
    const size_t after = std::min(i + 1, times.size() - 1);
    const float span = times[after] - times[before];
    if (span <= 0) return values[i] - values[i];
    return (values[after] - values[before]) / span;
}

template <class T>
T Hermite(const Curve<T>& c, size_t i, float time) {
    const float t0 = c.times[i], t1 = c.times[i + 1];
    const float span = t1 - t0;
    const float s = (time - t0) / span;
    const float s2 = s * s, s3 = s2 * s;
    const T m0 = Slope(c.times, c.values, i) * span;
    const T m1 = Slope(c.times, c.values, i + 1) * span;
    return c.values[i] * (2 * s3 - 3 * s2 + 1) + m0 * (s3 - 2 * s2 + s) +
           c.values[i + 1] * (-2 * s3 + 3 * s2) + m1 * (s3 - s2);
}

}  // namespace

template <class T>
T Curve<T>::Evaluate(float time) const {
    if (times.empty()) return T{};
    if (time <= times.front()) return values.front();
    if (time >= times.back()) return values.back();
    // The key at or before `time`; there is always a key after it here.
    const size_t i = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    if (interpolation == Interpolation::Step || span <= 0) return values[i];
    if constexpr (std::is_same_v<T, bool>) {
        return values[i];
    } else {
        const float s = (time - times[i]) / span;
        if constexpr (std::is_same_v<T, Quaternion>) {
            return Lerp(values[i], values[i + 1], s);
        } else {
            if (interpolation == Interpolation::Cubic) return Hermite(*this, i, time);
            return Lerp(values[i], values[i + 1], s);
        }
    }
}

template struct Curve<float>;
template struct Curve<Vector3>;
template struct Curve<Quaternion>;
template struct Curve<bool>;

}  // namespace Engine::Animation
