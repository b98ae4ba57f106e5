#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>

namespace Engine::Render {

namespace {

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

constexpr float kTwoPi = 6.28318530718f;

}  // namespace

ParticleSystem::ParticleSystem(const ParticleSettings& settings)
    : _settings(settings), _random(settings.seed) {}

void ParticleSystem::Play() {
    _playing = true;
    _time = 0.0f;
    _emitCarry = 0.0f;
    _burstPending = true;
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    _burstPending = false;
    if (clear) _particles.clear();
}

float ParticleSystem::Random01() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(_random);
}

int ParticleSystem::Room() const {
    return std::max(_settings.maxParticles - static_cast<int>(_particles.size()), 0);
}

void ParticleSystem::Emit(int count) {
    // What does not fit is dropped at once: an authored burst near the integer maximum must not loop.
    for (int i = std::min(count, Room()); i > 0; --i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    if (Room() == 0) return;
    Vector3 offset{0.0f};
    Vector3 direction{0, 0, 1};
    switch (_settings.shape) {
        case EmitShape::Cone: {
            const float spin = Random01() * kTwoPi;
            // Uniform over the cone's cap: cos of the angle uniform between cos(max) and 1.
            const float cosMax = std::cos(std::clamp(_settings.shapeAngle, 0.0f, 180.0f) * Math::Deg2Rad);
            const float cosA = 1.0f - Random01() * (1.0f - cosMax);
            const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
            direction = {sinA * std::cos(spin), sinA * std::sin(spin), cosA};
            const float r = _settings.shapeRadius * std::sqrt(Random01());
            offset = {r * std::cos(spin), r * std::sin(spin), 0.0f};
            break;
        }
        case EmitShape::Sphere: {
            const float z = Random01() * 2.0f - 1.0f;
            const float spin = Random01() * kTwoPi;
            const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = {s * std::cos(spin), s * std::sin(spin), z};
            offset = direction * (_settings.shapeRadius * std::cbrt(Random01()));
            break;
        }
        case EmitShape::Point:
            break;
    }
    Particle p;
    p.position = _position + _rotation * offset;
    p.velocity = _rotation * direction * _settings.startSpeed;
    p.startColor = _settings.startColor;
    p.color = p.startColor;
    p.startSize = _settings.startSize;
    p.size = p.startSize;
    p.lifetime = std::max(_settings.startLifetime, 1e-3f);
    p.rotation = _settings.startRotation + (Random01() * 2.0f - 1.0f) * _settings.randomRotation;
    _particles.push_back(p);
}

void ParticleSystem::Update(float dt, const Vector3& position, const Quaternion& rotation) {
    _position = position;
    _rotation = rotation;
    if (dt < 0) dt = 0;

    // Age and move what is alive first, so particles born this step start at the emitter.
    const Vector3 gravity(0.0f, -9.81f * _settings.gravity, 0.0f);
    const float keep = std::clamp(1.0f - _settings.drag * dt, 0.0f, 1.0f);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        p.color = Multiply(p.startColor, Lerp(Color{1, 1, 1, 1}, _settings.endColor, t));
        p.size = p.startSize * (1.0f + (_settings.endSize - 1.0f) * t);
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!_playing) return;
    if (_burstPending) {
        Emit(_settings.burstCount);
        _burstPending = false;
    }
    float remaining = dt;
    const float duration = std::max(_settings.duration, 1e-3f);
    while (_playing && remaining > 0) {
        const float step = std::min(remaining, duration - _time);
        const float rate = _settings.emissionRate > 0 ? _settings.emissionRate : 0.0f;  // NaN too
        // Owed particles beyond the free room are dropped, which also keeps the count inside an int.
        _emitCarry = std::min(_emitCarry + step * rate, static_cast<float>(Room()) + 0.5f);
        const int count = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(count);
        Emit(count);
        _time += step;
        remaining -= step;
        if (_time >= duration) {
            if (_settings.looping) {
                _time = 0.0f;
                Emit(_settings.burstCount);
            } else {
                _playing = false;
            }
        }
    }
}

}  // namespace Engine::Render
