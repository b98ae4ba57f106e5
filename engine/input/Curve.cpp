/*
 * Evaluates keyframed curves and registers their types and fields for reflection. Evaluate holds
 * the end values outside the key range, otherwise finds the segment around the time and blends its
 * two keys with cubic Hermite weights. Tangents are worked out from the neighbouring keys on each
 * call and nothing is cached, so edited keys take effect at once.
 */
#include "engine/input/Curve.h"

// GCC 12 at -O3 sees a string concatenation inside the core's array loader as an overlapping copy (a known
// false positive of -Wrestrict); keep release builds warning-free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include "engine/core/ReflectImpl.h"

namespace Engine::Input {

// Value change per time unit between two keys. Keys at the same time, or in reverse order, give a
// flat 0 instead of a division by zero.
float Curve::Slope(size_t from, size_t to) const {
    const float dt = keys[to].time - keys[from].time;
    return dt > 0 ? (keys[to].value - keys[from].value) / dt : 0.0f;
}

float Curve::InTangent(size_t i) const {
    const CurveKey& k = keys[i];
    switch (k.tangents) {
        case TangentMode::Free:
            return k.inTangent;
        case TangentMode::Linear:
            // The first key has no segment on its left; the test also keeps the unsigned i - 1
            // from wrapping.
            return i > 0 ? Slope(i - 1, i) : 0.0f;
        case TangentMode::Smooth:
            // Keys (0, 0), (1, 2) and (3, 3) give the middle one a slope of 3 / 3 = 1, used on
            // both sides so the curve passes through without a corner.
            return i > 0 && i + 1 < keys.size() ? Slope(i - 1, i + 1) : 0.0f;
    }
    return 0;
}

float Curve::OutTangent(size_t i) const {
    const CurveKey& k = keys[i];
    switch (k.tangents) {
        case TangentMode::Free:
            return k.outTangent;
        case TangentMode::Linear:
            return i + 1 < keys.size() ? Slope(i, i + 1) : 0.0f;
        case TangentMode::Smooth:
            return i > 0 && i + 1 < keys.size() ? Slope(i - 1, i + 1) : 0.0f;
    }
    return 0;
}

float Curve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Stops at the first key later than t, or at the last key. Where two interior keys share a
    // time, the later one becomes the left end, so the curve steps to its value at that time.
    size_t i = 1;
    while (i + 1 < keys.size() && keys[i].time <= t)
        ++i;
    const CurveKey& a = keys[i - 1];
    const CurveKey& b = keys[i];
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // At s = 0 only h00 is 1 and at s = 1 only h01 is 1, so the curve meets both keys exactly. Two
    // smooth keys going from 0 to 1 give 0.15625 at s = 0.25, the ease-in.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are per time unit while s runs from 0 to 1, hence the scaling by dt.
    return h00 * a.value + h10 * dt * OutTangent(i - 1) + h01 * b.value + h11 * dt * InTangent(i);
}

// The keys are stored as given, so t0 must not be later than t1.
Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    Curve c;
    c.keys.push_back({.time = t0, .value = v0, .tangents = TangentMode::Linear});
    c.keys.push_back({.time = t1, .value = v1, .tangents = TangentMode::Linear});
    return c;
}

Curve Curve::Constant(float value) {
    Curve c;
    c.keys.push_back({.time = 0, .value = value, .tangents = TangentMode::Linear});
    return c;
}

}  // namespace Engine::Input

// The numbers must match the declaration order of TangentMode.
ENGINE_ENUM(Engine::Input::TangentMode, {{"Smooth", 0}, {"Linear", 1}, {"Free", 2}})

ENGINE_REGISTER(Engine::Input::CurveKey) {
    t.Field("time", &CurveKey::time);
    t.Field("value", &CurveKey::value);
    t.Field("tangents", &CurveKey::tangents);
    t.Field("inTangent", &CurveKey::inTangent);
    t.Field("outTangent", &CurveKey::outTangent);
}

ENGINE_REGISTER(Engine::Input::Curve) {
    t.Field("keys", &Curve::keys);
}

ENGINE_REGISTER(Engine::Input::CurveAsset) {
    t.Field("curve", &CurveAsset::curve);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
