/*
 * Cleans up distance settings and turns a distance into a gain by one of three rolloff shapes.
 * Sanitized establishes what DistanceGain relies on: finite, positive, ordered distances and
 * sorted keys, so the settings have to pass through it first.
 */
#include "engine/audio/Attenuation.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {
// Keeps minDistance, and through it maxDistance, above zero, as DistanceGain divides by both.
constexpr float MinimumDistance = 1e-3f;
}

Attenuation Sanitized(Attenuation a) {
    if (!std::isfinite(a.minDistance)) a.minDistance = 1;
    if (!std::isfinite(a.maxDistance)) a.maxDistance = 500;
    a.minDistance = std::max(a.minDistance, MinimumDistance);
    // Runs after minDistance is final: 10 and 5 become 10 and 10.
    a.maxDistance = std::max(a.maxDistance, a.minDistance);
    // Has to come before the clamp and the sort: std::clamp lets a NaN through, and NaN has no
    // place in the sort's ordering.
    std::erase_if(a.curve,
                  [](const RolloffKey& k) { return !std::isfinite(k.distance) || !std::isfinite(k.gain); });
    for (RolloffKey& k : a.curve) {
        k.distance = std::clamp(k.distance, 0.0f, 1.0f);
        k.gain = std::clamp(k.gain, 0.0f, 1.0f);
    }
    std::stable_sort(a.curve.begin(), a.curve.end(),
                     [](const RolloffKey& x, const RolloffKey& y) { return x.distance < y.distance; });
    return a;
}

float DistanceGain(const Attenuation& a, float distance) {
    if (!std::isfinite(distance)) return 0;
    const float d = std::max(distance, 0.0f);
    switch (a.rolloff) {
        case Rolloff::Inverse:
            return a.minDistance / std::clamp(d, a.minDistance, a.maxDistance);
        case Rolloff::Linear: {
            // With equal distances one of these two checks returns, so the division below cannot
            // be by zero.
            if (d <= a.minDistance) return 1;
            if (d >= a.maxDistance) return 0;
            return 1 - (d - a.minDistance) / (a.maxDistance - a.minDistance);
        }
        case Rolloff::Curve: {
            if (a.curve.empty()) return 1;
            const float t = d / a.maxDistance;
            if (t <= a.curve.front().distance) return a.curve.front().gain;
            for (size_t i = 1; i < a.curve.size(); ++i) {
                const RolloffKey& k0 = a.curve[i - 1];
                const RolloffKey& k1 = a.curve[i];
                if (t > k1.distance) continue;
                const float span = k1.distance - k0.distance;
                if (span <= 0) return k1.gain;
                // Between keys (0.2, 1) and (0.6, 0.5), t = 0.4 is halfway and gives 0.75.
                return k0.gain + (k1.gain - k0.gain) * (t - k0.distance) / span;
            }
            return a.curve.back().gain;
        }
    }
    return 1;
}

}  // namespace Engine::Audio
