#include "engine/audio/Spatial.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine::Audio {

Vector3 ToListenerSpace(const ListenerPose& listener, const Vector3& world) {
    return glm::inverse(glm::normalize(listener.rotation)) * (world - listener.position);
}

// OpenAL Soft widens a source whose radius r is large against its distance d: the sound's spread is
// 2*pi - pi*d/r while r > d and 2*asin(r/d) after. At d = 1 we pick r so the spread is 2*pi*(1 - blend):
// a fully flat sound comes from all around, a fully positional one from a single point.
float BlendRadius(float blend) {
    if (!(blend < 1)) return 0;
    blend = std::max(blend, 1e-4f);
    if (blend <= 0.5f) return 1.0f / (2.0f * blend);
    return std::sin(std::numbers::pi_v<float> * (1.0f - blend));
}

Placement Place(const ListenerPose& listener, const Vector3& sourcePosition, float blend,
                const Attenuation& attenuation) {
    Placement p;
    blend = std::isfinite(blend) ? std::clamp(blend, 0.0f, 1.0f) : 0.0f;
    if (blend <= 0) return p;
    const Vector3 local = ToListenerSpace(listener, sourcePosition);
    const float distance = glm::length(local);
    p.distanceGain = 1 + (DistanceGain(attenuation, distance) - 1) * blend;
    if (distance > 1e-5f && std::isfinite(distance)) {
        p.direction = ToOpenAlFrame(local / distance);
        p.radius = BlendRadius(blend);
    }
    return p;
}

}  // namespace Engine::Audio
