#pragma once
// A particle effect on a scene object: emits from the object's world pose, advanced each frame by the
// scaled frame time (it freezes while the game is paused).
//
//   {"type": "Engine::Render::ParticleEffect", "playOnEnable": true, "looping": false, "duration": 1,
//    "burstCount": 30, "emissionRate": 0, "startSpeed": 4, "startColor": "#FFAA33FF", "gravity": 0.5,
//    "shape": "Sphere", "blend": "Additive"}
//
// The authored emission settings are read when the effect is created; change them at run time through
// Settings(). Counts and rates past the emitter's limits (Particles.h: kMaxParticlesPerEmitter,
// kMaxEmissionRate) are clamped with an error line naming the object. Disabling the effect (or its object)
// stops it and clears its particles. With "cullDistance" above 0, a play that starts farther than that from
// the main camera stays silent (sparks too small to see there cost a draw all the same).
#include "engine/render/Material.h"
#include "engine/render/Particles.h"
#include "engine/render/behaviours/Visual.h"

namespace Engine::Render {

class TextureAsset;

class ParticleEffect : public Visual {
    ENGINE_BEHAVIOUR(ParticleEffect, Visual)
public:
    /// Starts (or restarts) emission.
    void Play();
    /// Stops emitting; live particles finish their lives unless `clear` is set.
    void Stop(bool clear = false);
    void StopAndClear() { Stop(true); }
    /// Emits `count` particles at once from the object's pose.
    void Emit(int count);
    bool IsPlaying() const { return _system.IsPlaying(); }
    /// Playing, or particles are still in the air.
    bool IsAlive() const { return _system.IsAlive(); }
    size_t ParticleCount() const { return _system.Particles().size(); }

    /// Colour of particles emitted from now on.
    void SetStartColor(const Color& color) { _system.Settings().startColor = color; }
    Color StartColor() const { return _system.Settings().startColor; }
    ParticleSettings& Settings() { return _system.Settings(); }
    const ParticleSystem& System() const { return _system; }

    const TextureAsset* texture = nullptr;  // none: soft round dots
    BlendMode blend = BlendMode::AlphaBlend;

    /// "_Color", "_TintColor" and the other colour names set the start colour.
    bool SetColor(std::string_view property, const Color& value) override;
    void AddToFrame(RenderWorld& world, Frame& frame) override;
    /// Moves the effect on by `dt` seconds (the render world calls it each frame).
    void Advance(float dt);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    ParticleSettings Authored() const;

    bool _playOnEnable = true;
    float _cullDistance = 0;  // 0: plays at any distance
    float _duration = 5.0f;
    bool _looping = true;
    float _startLifetime = 2.0f;
    float _startSpeed = 5.0f;
    float _startSize = 0.5f;
    float _startRotation = 0.0f;
    float _randomRotation = 0.0f;
    Color _startColor{};
    Color _endColor{1, 1, 1, 0};
    float _endSize = 1.0f;
    float _gravity = 0.0f;
    float _drag = 0.0f;
    float _emissionRate = 10.0f;
    int _burstCount = 0;
    int _maxParticles = 1000;
    EmitShape _shape = EmitShape::Cone;
    float _shapeAngle = 25.0f;
    float _shapeRadius = 0.0f;
    int _seed = 0;  // 0: drawn from the world's random numbers, so each effect differs but a run repeats

    ParticleSystem _system;
};

}  // namespace Engine::Render
