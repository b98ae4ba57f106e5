#include "engine/tween/src/ShakeNode.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine::Tween::Detail {

ShakeNode::ShakeNode(Transform& target, bool rotation, const ShakeParams& params, std::uint64_t seed)
    : _target(&target), _rotation(rotation), _params(params), _random(seed) {
    _params.duration = std::max(_params.duration, 0.0f);
    _params.vibrato = std::max(_params.vibrato, 0.0f);
    _params.randomness = std::clamp(_params.randomness, 0.0f, 180.0f);
    cycle = _params.duration;
    ease = Ease::Linear;
    links.push_back(target.Life());
}

void ShakeNode::Begin() {
    _startPosition = _target->LocalPosition();
    _startRotation = _target->LocalRotation();
    MakePoints();
}

void ShakeNode::BeginCycle(long k, bool) {
    if (k > 0) MakePoints();  // every loop shakes differently
}

float ShakeNode::Random01() {
    // splitmix64: small, fast, and the same sequence on every platform.
    std::uint64_t z = (_random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float(z >> 40) / float(1u << 24);
}

Vector3 ShakeNode::Masked(Vector3 v) const {
    for (int i = 0; i < 3; ++i)
        if (_params.strength[i] == 0) v[i] = 0;
    return v;
}

Vector3 ShakeNode::RandomDirection() {
    // Uniform on the sphere, restricted to the axes that shake at all.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const Vector3 v = Masked({Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1});
        const float lengthSquared = glm::dot(v, v);
        if (lengthSquared > 1e-4f && lengthSquared <= 1) return v / std::sqrt(lengthSquared);
    }
    const Vector3 fallback = Masked({1, 1, 1});
    return glm::dot(fallback, fallback) > 0 ? glm::normalize(fallback) : Vector3(0);
}

void ShakeNode::MakePoints() {
    const int count = std::max(2, int(std::lround(_params.vibrato * _params.duration)));
    _points.assign(size_t(count), Vector3(0));
    Vector3 direction = RandomDirection();
    if (direction == Vector3(0)) return;  // no axis shakes

    // Each vibration turns about an axis across the current direction by half a turn, give or take the
    // randomness. Harmonic shakes keep one axis (one plane of swing) and half the spread.
    const bool harmonic = _params.mode == ShakeMode::Harmonic;
    const float spread = harmonic ? _params.randomness * 0.5f : _params.randomness;
    Vector3 axis{0};
    for (int i = 0; i + 1 < count; ++i) {
        if (i > 0) {
            if (!harmonic || axis == Vector3(0))
                axis = Math::Normalized(glm::cross(direction, RandomDirection()));
            const float turn = 180 + (Random01() * 2 - 1) * spread;
            direction = axis == Vector3(0) ? -direction : Math::AngleAxis(turn, axis) * direction;
            direction = Math::Normalized(Masked(direction));
            if (direction == Vector3(0)) direction = RandomDirection();
        }
        const float amplitude = _params.fadeOut ? 1 - float(i) / float(count - 1) : 1;
        _points[size_t(i)] = amplitude * direction * _params.strength;
    }
}

void ShakeNode::Play(double, double to, double length, bool, bool) {
    Vector3 offset{0};
    if (!_points.empty()) {
        const float u = Evaluate(ease, float(to / length)) * float(_points.size());
        const size_t segment = std::min(size_t(std::max(u, 0.0f)), _points.size() - 1);
        const float along = std::clamp(u - float(segment), 0.0f, 1.0f);
        const Vector3 from = segment == 0 ? Vector3(0) : _points[segment - 1];
        // Each vibration eases in and out along a straight segment, so it never leaves the box of strengths.
        const float smooth = (1 - std::cos(along * 3.14159265f)) * 0.5f;
        offset = from + (_points[segment] - from) * smooth;
    }
    if (_rotation)
        _target->SetLocalRotation(_startRotation * Math::Euler(offset));
    else
        _target->SetLocalPosition(_startPosition + offset);
}

}  // namespace Engine::Tween::Detail
