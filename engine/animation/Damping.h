#pragma once
// Critically damped smoothing toward a moving target (the classic "smooth damp" spring).
//
// The value follows x(t) = target + (x0 − target)·(1 + ωt)·e^(−ωt) with ω = 2 / smoothTime: it starts
// moving with zero velocity jump, never overshoots the target, and is within about 41% of the remaining gap
// after one smoothTime, 9% after two, 1.7% after three and 0.3% after four. The exponential is the usual
// cubic approximation 1 / (1 + x + 0.48x² + 0.235x³), exact to well under a percent at frame-sized steps.
// `velocity` carries the spring's speed from one step to the next.
namespace Engine::Animation {

inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    if (dt <= 0) return current;
    if (smoothTime <= 1e-4f) {
        velocity = 0;
        return target;
    }
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // A long step could carry the value past the target: stop there instead.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

}  // namespace Engine::Animation
