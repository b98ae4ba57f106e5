/*
 * Turns linear progress through a tween into eased progress, and gives each curve a printable
 * name. Evaluate settles the two ends first, then picks a closed formula, with the bounce curves
 * sharing one piecewise helper. Nothing here keeps state, so a result depends on the arguments
 * alone. A new curve needs a case in both switches, or it evaluates as linear and is named "?".
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace Engine::Tween {
namespace {

constexpr float Pi = 3.14159265358979f;
// Sets the depth of the back curves: InBack dips to about -0.1 near t = 0.42.
constexpr float BackOvershoot = 1.70158f;
// InOutBack halves the height of each half, so it needs a larger constant to keep the same dip of
// about 0.1.
constexpr float BackOvershootInOut = BackOvershoot * 1.525f;

// Four parabolas of equal curvature, each shifted so its low point sits mid-arc. Since n equals d
// * d, neighbouring arcs meet at height 1 and the last one ends there at t = 1. For t = 0.5 the
// second arc gives 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

// Only the input is clamped. Back and elastic curves leave the range 0 to 1 on the way, so callers
// must accept values outside it.
float Evaluate(Ease ease, float t) {
    if (!(t > 0)) return 0;  // also catches NaN
    // The early returns make the ends exact, which the formulas alone would not: InExpo at 0 would
    // give 2^-10, about 0.001, and the tween would start with a small jump.
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine:
            return 1 - std::cos(t * Pi / 2);
        case Ease::OutSine:
            return std::sin(t * Pi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(t * Pi)) / 2;
        case Ease::InExpo:
            return std::exp2(10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            // Both halves give 0.5 at t = 0.5, where each exponent is 0, so the curve has no step
            // in the middle.
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
        case Ease::InBack:
            return (BackOvershoot + 1) * t * t * t - BackOvershoot * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (BackOvershoot + 1) * u * u * u + BackOvershoot * u * u;
        }
        case Ease::InOutBack: {
            constexpr float c = BackOvershootInOut;
            if (t < 0.5f) {
                const float u = 2 * t;
                return u * u * ((c + 1) * u - c) / 2;
            }
            const float u = 2 * t - 2;
            return (u * u * ((c + 1) * u + c) + 2) / 2;
        }
        case Ease::InElastic:
            // The 10.75 offset puts the sine at -1 when t = 1, so the negated product arrives at
            // exactly 1 in theory; OutElastic uses 0.75 to start from 0 likewise.
            return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * Pi / 3));
        case Ease::OutElastic:
            return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * Pi / 3)) + 1;
        case Ease::InOutElastic: {
            // Shared by both halves. At t = 0.5 the angle is a quarter turn backwards, s is -1,
            // and both branches give 0.5.
            const float s = std::sin((20 * t - 11.125f) * (2 * Pi / 4.5f));
            return t < 0.5f ? -std::exp2(20 * t - 10) * s / 2 : std::exp2(-20 * t + 10) * s / 2 + 1;
        }
        case Ease::InBounce:
            // InBounce is OutBounce turned half a circle about the point (0.5, 0.5).
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a full bounce at double speed and half height: t = 0.25 gives (1 -
            // 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value with no case above. Leaving out a default lets compilers warn about
    // a missing enumerator.
    return t;
}

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* Name(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    return "?";
}

}  // namespace Engine::Tween
