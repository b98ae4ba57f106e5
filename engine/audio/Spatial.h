#pragma once
// Where a source sits relative to the listener, and how that becomes a gain and a pan for the mixer.
#include "engine/audio/Attenuation.h"
#include "engine/core/Math.h"

namespace Engine::Audio {

struct ListenerPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};

/// Position of `world` in the listener's own frame: x right, y up, z forward (our left-handed convention).
Vector3 ToListenerSpace(const ListenerPose& listener, const Vector3& world);

/// Our left-handed listener frame to OpenAL's right-handed one, whose listener looks down -z with +x right.
inline Vector3 ToOpenAlFrame(const Vector3& local) {
    return {local.x, local.y, -local.z};
}

/// Source radius, for a source placed at unit distance, that widens it so much of it is heard from every
/// direction as a spatial blend below 1 asks: 0 at blend 1, growing without bound toward blend 0.
float BlendRadius(float spatialBlend);

/// What the mixer needs for one source.
struct Placement {
    Vector3 direction{0, 0, 0};  // unit vector in OpenAL's listener frame, or zero for "centred"
    float radius = 0;            // see BlendRadius
    float distanceGain = 1;      // attenuation blended by spatial blend, 0..1
};

/// Blend 0 is flat (centred, no attenuation); 1 is fully positional; values between mix the two.
Placement Place(const ListenerPose& listener, const Vector3& sourcePosition, float spatialBlend,
                const Attenuation& attenuation);

}  // namespace Engine::Audio
