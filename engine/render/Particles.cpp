/*
 * Simulates one emitter's particles on the CPU. Each Update first ages, moves and removes the live
 * particles, then turns the elapsed time into new ones, cycle by cycle, through Emit and EmitOne.
 * Settings can change between calls, so the limits set at construction are applied again where
 * they are used. All randomness comes from one seeded generator, so the same particles come back
 * only with the same sequence of calls and settings.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace Engine::Render {

namespace {

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

constexpr float kTwoPi = 6.28318530718f;

void ClampCount(std::vector<std::string>& messages, const char* name, int& value) {
    if (value < 0) {
        messages.push_back(fmt::format("{} {} is negative; 0 is used", name, value));
        value = 0;
    } else if (value > kMaxParticlesPerEmitter) {
        messages.push_back(fmt::format("{} {} is above the limit {}", name, value, kMaxParticlesPerEmitter));
        value = kMaxParticlesPerEmitter;
    }
}

// Not a number reads as the low end.
float Within(float value, float low, float high) {
    // std::clamp would hand NaN back, since every comparison with it is false.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

void ClampNumber(std::vector<std::string>& messages, const char* name, float& value, float low, float high) {
    // Infinities are caught here even where the upper bound is the largest float; the message is
    // built before `value` is overwritten, so it shows the authored number.
    if (std::isfinite(value) && value >= low && value <= high) return;
    const float clamped = Within(value, low, high);
    messages.push_back(fmt::format("{} {} is outside {}..{}; {} is used", name, value, low, high, clamped));
    value = clamped;
}

}  // namespace

std::vector<std::string> ClampSettings(ParticleSettings& s) {
    std::vector<std::string> messages;
    ClampCount(messages, "maxParticles", s.maxParticles);
    ClampCount(messages, "burstCount", s.burstCount);
    ClampNumber(messages, "emissionRate", s.emissionRate, 0.0f, kMaxEmissionRate);
    ClampNumber(messages, "duration", s.duration, kMinDuration, std::numeric_limits<float>::max());
    ClampNumber(messages, "startLifetime", s.startLifetime, kMinDuration, std::numeric_limits<float>::max());
    return messages;
}

ParticleSystem::ParticleSystem(const ParticleSettings& settings)
    : _settings(settings), _random(settings.seed) {
    // The messages are dropped here; a caller who wants to report them runs ClampSettings on its
    // own copy first.
    ClampSettings(_settings);
}

void ParticleSystem::Play() {
    _playing = true;
    _time = 0.0f;
    _emitCarry = 0.0f;
    // The burst waits for the next Update, so it starts from that update's pose. Live particles
    // and the random sequence carry on across a restart.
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

void ParticleSystem::Emit(int count) {
    // Settings() may have been changed since construction, so the bound is applied again here.
    const int capacity = std::clamp(_settings.maxParticles, 0, kMaxParticlesPerEmitter);
    // Lowering maxParticles below the live count must not make room negative: 50 alive with a
    // limit of 30 gives 0. std::clamp also needs its low bound not to exceed the high one.
    const int room = std::max(capacity - static_cast<int>(_particles.size()), 0);
    count = std::clamp(count, 0, room);
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    Vector3 offset{0.0f};
    Vector3 direction{0, 0, 1};
    switch (_settings.shape) {
        case EmitShape::Cone: {
            // The same spin sets direction and starting point, so particles lean away from the
            // axis on their own side and do not cross it.
            const float spin = Random01() * kTwoPi;
            // Uniform over the cone's cap: cos of the angle uniform between cos(max) and 1.
            const float cosMax = std::cos(std::clamp(_settings.shapeAngle, 0.0f, 180.0f) * Math::Deg2Rad);
            // At 60 degrees cosMax is 0.5, and a draw of 0.5 gives cosA 0.75, about 41 degrees.
            // Drawing the angle itself evenly would crowd the axis.
            const float cosA = 1.0f - Random01() * (1.0f - cosMax);
            const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
            direction = {sinA * std::cos(spin), sinA * std::sin(spin), cosA};
            // Disc area grows with the square of the radius, hence the root: a draw of 0.25 gives
            // half the radius, so a quarter of the particles fall in the inner quarter of the
            // area.
            const float r = _settings.shapeRadius * std::sqrt(Random01());
            offset = {r * std::cos(spin), r * std::sin(spin), 0.0f};
            break;
        }
        case EmitShape::Sphere: {
            const float z = Random01() * 2.0f - 1.0f;
            const float spin = Random01() * kTwoPi;
            const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = {s * std::cos(spin), s * std::sin(spin), z};
            // Volume grows with the cube, so a draw of 0.125 gives half the radius.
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
    // A lifetime above zero keeps the division by it in Update defined.
    p.lifetime = Within(_settings.startLifetime, kMinDuration, std::numeric_limits<float>::max());
    p.rotation = _settings.startRotation + (Random01() * 2.0f - 1.0f) * _settings.randomRotation;
    _particles.push_back(p);
}

void ParticleSystem::Update(float dt, const Vector3& position, const Quaternion& rotation) {
    _position = position;
    _rotation = rotation;
    if (dt < 0) dt = 0;

    // Age and move what is alive first, so particles born this step start at the emitter.
    const Vector3 gravity(0.0f, -9.81f * _settings.gravity, 0.0f);
    // Drag 2 over 0.1 s keeps 0.8 of the velocity; over 1 s it would give -1 and reverse it, so it
    // stops at 0.
    const float keep = std::clamp(1.0f - _settings.drag * dt, 0.0f, 1.0f);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Colour and size are computed from the start values, not the current ones, so the fade
        // does not compound over updates.
        p.color = Multiply(p.startColor, Lerp(Color{1, 1, 1, 1}, _settings.endColor, t));
        p.size = p.startSize * (1.0f + (_settings.endSize - 1.0f) * t);
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!_playing) return;
    if (_burstPending) {
        Emit(_settings.burstCount);
        _burstPending = false;
    }
    // The same bounds as ClampSettings: Settings() may have been changed since construction.
    const float duration = Within(_settings.duration, kMinDuration, std::numeric_limits<float>::max());
    const float rate = Within(_settings.emissionRate, 0.0f, kMaxEmissionRate);
    float remaining = std::isfinite(dt) ? dt : 0.0f;
    if (_settings.looping && remaining > kMaxCyclesPerUpdate * duration) {
        // A long stall (or a tiny cycle) would loop here for ever; what the skipped cycles emitted would be
        // capped by maxParticles anyway, so only the last few cycles run.
        remaining = (kMaxCyclesPerUpdate - 1) * duration + std::fmod(remaining, duration);
    }
    while (_playing && remaining > 0) {
        // Ends at the cycle boundary at the latest. If `duration` was shortened below _time, the
        // step is 0 and the cycle closes at once.
        const float step = std::clamp(duration - _time, 0.0f, remaining);
        // The carry stays within the emitter's capacity, so the conversion to int is always defined.
        _emitCarry = std::clamp(_emitCarry + step * rate, 0.0f, static_cast<float>(kMaxParticlesPerEmitter));
        const int count = static_cast<int>(_emitCarry);
        // At 10 per second and 0.016 s steps, 0.16 is added each time; the seventh step reaches
        // 1.12, emits one and keeps 0.12. Particles that find no room are not owed later.
        _emitCarry -= static_cast<float>(count);
        Emit(count);
        _time += step;
        remaining -= step;
        if (_time >= duration) {
            if (_settings.looping) {
                _time = 0.0f;
                // Later cycles burst here; the first one's burst came from _burstPending.
                Emit(_settings.burstCount);
            } else {
                _playing = false;
            }
        }
    }
}

}  // namespace Engine::Render
