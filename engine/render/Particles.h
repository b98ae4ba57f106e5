#pragma once
// A small CPU particle system: emits from a pose, moves particles with gravity and fades them over their
// lifetime. The renderer draws its particle buffer as camera-facing quads.
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine::Render {

struct Particle {
    Vector3 position{0.0f};  // world space
    Vector3 velocity{0.0f};
    Color color{};  // current colour (start colour blended toward the end colour)
    Color startColor{};
    float size = 1.0f;  // current edge length in metres
    float startSize = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
    float rotation = 0.0f;  // degrees about the view axis
};

enum class EmitShape : uint8_t {
    Cone,    // around the emitter's +z, half-angle `shapeAngle`, starting on a disc of `shapeRadius`
    Sphere,  // outward in every direction from a ball of `shapeRadius`
    Point,   // along the emitter's +z
};

// Bounds on what one emitter may ask for; authored values past them are clamped (see ClampSettings). They
// keep a broken effect file from allocating without limit or looping for ever in one frame.
inline constexpr int kMaxParticlesPerEmitter = 10000;
inline constexpr float kMaxEmissionRate = 100000.0f;  // particles per second
inline constexpr float kMinDuration = 1e-3f;          // seconds per cycle
// Whole emission cycles one update may run; a longer step skips the cycles in between.
inline constexpr int kMaxCyclesPerUpdate = 4;

struct ParticleSettings {
    float duration = 5.0f;  // one cycle of emission, seconds
    bool looping = true;
    float startLifetime = 2.0f;
    float startSpeed = 5.0f;
    float startSize = 0.5f;
    float startRotation = 0.0f;   // degrees
    float randomRotation = 0.0f;  // +- degrees added at emission
    Color startColor{};
    Color endColor{1, 1, 1, 0};  // multiplier reached at the end of a particle's life (fades out by default)
    float endSize = 1.0f;        // size multiplier at the end of life
    float gravity = 0.0f;        // multiple of 9.81 m/s^2 pulling toward -y
    float drag = 0.0f;           // fraction of speed lost per second
    float emissionRate = 10.0f;  // particles per second while playing
    int burstCount = 0;          // emitted at once when a cycle starts
    int maxParticles = 1000;
    EmitShape shape = EmitShape::Cone;
    float shapeAngle = 25.0f;  // degrees
    float shapeRadius = 0.0f;
    uint32_t seed = 1;  // same seed, same particles
};

/// Brings every count and rate into its range (non-finite numbers included) and returns one message per
/// field it changed, e.g. "burstCount 2147483647 is above the limit 10000".
std::vector<std::string> ClampSettings(ParticleSettings& settings);

class ParticleSystem {
public:
    explicit ParticleSystem(const ParticleSettings& settings = {});

    ParticleSettings& Settings() { return _settings; }
    const ParticleSettings& Settings() const { return _settings; }

    /// Starts (or restarts) emission; a new cycle fires its burst.
    void Play();
    /// Stops emitting; live particles finish their lives unless `clear` is set.
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }
    bool IsPlaying() const { return _playing; }
    /// Playing or still has particles to show.
    bool IsAlive() const { return _playing || !_particles.empty(); }

    /// Emits `count` particles now from the last pose, whether playing or not, as far as room allows.
    void Emit(int count);
    /// Advances by `dt` seconds with the emitter at this world pose.
    void Update(float dt, const Vector3& position, const Quaternion& rotation = glm::identity<Quaternion>());

    std::span<const Particle> Particles() const { return _particles; }
    float Time() const { return _time; }

private:
    void EmitOne();
    float Random01();

    ParticleSettings _settings;
    std::vector<Particle> _particles;
    std::mt19937 _random;
    Vector3 _position{0.0f};
    Quaternion _rotation = glm::identity<Quaternion>();
    float _time = 0.0f;       // within the current cycle
    float _emitCarry = 0.0f;  // fractional particles owed by the emission rate
    bool _playing = false;
    bool _burstPending = false;
};

}  // namespace Engine::Render
