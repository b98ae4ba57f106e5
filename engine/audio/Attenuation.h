#pragma once
// How a positional sound fades with distance from the listener.
#include <vector>

namespace Engine::Audio {

enum class Rolloff {
    Inverse,  // minDistance / distance: halves each time the distance doubles; flat beyond maxDistance
    Linear,   // full at minDistance, silent at maxDistance
    Curve,    // authored keys, see RolloffKey
};

/// One point of an authored rolloff curve. Distance is a fraction of maxDistance (0..1), gain is 0..1;
/// between keys the gain is interpolated linearly, outside them it holds the nearest key.
struct RolloffKey {
    float distance = 0;
    float gain = 1;
};

struct Attenuation {
    Rolloff rolloff = Rolloff::Inverse;
    float minDistance = 1;
    float maxDistance = 500;
    std::vector<RolloffKey> curve;  // used by Rolloff::Curve only
};

/// The same settings made safe to evaluate: positive ordered distances, keys sorted and clamped.
Attenuation Sanitized(Attenuation attenuation);

/// Gain 0..1 at `distance` from the listener. Expects sanitized settings.
float DistanceGain(const Attenuation& attenuation, float distance);

}  // namespace Engine::Audio
