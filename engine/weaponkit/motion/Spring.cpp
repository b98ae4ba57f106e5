#include "engine/weaponkit/motion/Spring.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace Engine::Kit {
namespace {

constexpr float LongestSubstep = 1.0f / 240;
// Substeps at most this fraction of the spring's natural period and of its damping time keep the
// integration stable and close to the continuous motion (no overshoot a critically damped spring lacks).
constexpr float StepPerTimeScale = 0.1f;

}  // namespace

const Vector3& Spring::Step(const SpringSettings& settings, float dt) {
    // Bad settings are held to what keeps the spring finite: no negative stiffness or damping, a mass
    // that cannot divide by zero.
    const float mass = std::max(settings.mass, 1e-4f);
    const float stiffness = std::max(settings.stiffness, 0.0f) / mass;
    const float damping = std::max(settings.damping, 0.0f) / mass;
    const float span = dt * std::max(settings.speed, 0.0f);
    if (!(span > 0) || !std::isfinite(span)) return _value;

    float longest = LongestSubstep;
    if (stiffness > 0) longest = std::min(longest, StepPerTimeScale / std::sqrt(stiffness));
    if (damping > 0) longest = std::min(longest, StepPerTimeScale / damping);
    const float wanted = std::ceil(span / longest);
    const int steps = wanted >= MaxSubsteps ? MaxSubsteps : std::max(1, static_cast<int>(wanted));
    const float h = std::min(span / static_cast<float>(steps), longest);

    for (int i = 0; i < steps; ++i) {
        const Vector3 acceleration = stiffness * (_endValue - _value) - damping * _velocity;
        _velocity += acceleration * h;
        _value += _velocity * h;
    }
    return _value;
}

Vector3 Spring::Evaluate(const SpringSettings& settings) {
    World* world = World::Current();
    if (!world) return _value;
    const long long frame = Time::FrameCount();
    if (frame != _steppedFrame) {
        _steppedFrame = frame;
        Step(settings, Time::DeltaTime());
    }
    return _value;
}

void Spring::Reset(const Vector3& value) {
    _value = value;
    _endValue = value;
    _velocity = Vector3{0};
}

}  // namespace Engine::Kit
