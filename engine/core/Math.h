#pragma once
// Vector, rotation and colour types of the engine.
//
// Coordinate convention: left-handed, y up, +z forward, +x right. Euler angles are in degrees and
// applied about Z, then X, then Y (so yaw is outermost); angles read back are normalised to 0..360.
// Positive yaw turns +z toward +x; positive pitch tilts +z down toward -y.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace Math {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

inline Vector3 Forward() {
    return {0, 0, 1};
}
inline Vector3 Up() {
    return {0, 1, 0};
}
inline Vector3 Right() {
    return {1, 0, 0};
}

/// Rotation from Euler angles in degrees (Z first, then X, then Y).
Quaternion Euler(const Vector3& degrees);
/// Euler angles in degrees of a rotation, each normalised to 0..360.
Vector3 ToEuler(const Quaternion& rotation);
/// Angle in degrees wrapped into 0..360.
float NormalizeAngle(float degrees);
/// Rotation that looks along `forward` with `up` as close to up as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Up());
/// Rotation of `degrees` about `axis` (the axis need not be normalised).
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// The shortest rotation that turns `from` into `to`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
/// Unit vector, or zero when the length is below 1e-5.
Vector3 Normalized(const Vector3& v);

/// Critically damped smoothing of `current` toward a moving `target` (the classic "smooth damp" spring).
/// The value follows x(t) = target + (x0 − target)·(1 + ωt)·e^(−ωt) with ω = 2 / smoothTime: it starts
/// moving with zero velocity jump, never overshoots the target, and is within about 41% of the remaining
/// gap after one smoothTime, 9% after two, 1.7% after three and 0.3% after four. The exponential is the
/// usual cubic approximation 1 / (1 + x + 0.48x² + 0.235x³), exact to well under a percent at frame-sized
/// steps. `velocity` carries the spring's speed from one step to the next. A step of 0 changes nothing; a
/// smoothTime of 1e-4 or less sets the target at once.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace Math
}  // namespace Engine
