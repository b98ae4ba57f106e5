/*
 * Ties a particle simulation to a scene object. OnCreate copies the authored emission fields into
 * clamped settings and builds the system from them. While enabled, the effect sits in the render
 * world's animated list, whose update calls Advance to step the simulation at the object's pose;
 * AddToFrame then puts the particles into the frame being built.
 */
#include "engine/render/behaviours/ParticleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/render/Frame.h"
#include "engine/render/behaviours/MaterialAsset.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/render/behaviours/TextureAsset.h"

#include <glm/geometric.hpp>

ENGINE_ENUM(Engine::Render::EmitShape, {{"Cone", 0}, {"Sphere", 1}, {"Point", 2}})

ENGINE_REGISTER(Engine::Render::ParticleEffect) {
    using P = Engine::Render::ParticleEffect;
    t.Field("playOnEnable", &P::_playOnEnable)
        .Field("cullDistance", &P::_cullDistance)
        .Field("duration", &P::_duration)
        .Field("looping", &P::_looping)
        .Field("startLifetime", &P::_startLifetime)
        .Field("startSpeed", &P::_startSpeed)
        .Field("startSize", &P::_startSize)
        .Field("startRotation", &P::_startRotation)
        .Field("randomRotation", &P::_randomRotation)
        .Field("startColor", &P::_startColor)
        .Field("endColor", &P::_endColor)
        .Field("endSize", &P::_endSize)
        .Field("gravity", &P::_gravity)
        .Field("drag", &P::_drag)
        .Count("emissionRate", &P::_emissionRate)
        .Count("burstCount", &P::_burstCount)
        .Count("maxParticles", &P::_maxParticles)
        .Field("shape", &P::_shape)
        .Field("shapeAngle", &P::_shapeAngle)
        .Field("shapeRadius", &P::_shapeRadius)
        .Field("seed", &P::_seed)
        .Field("texture", &P::texture)
        .Field("blend", &P::blend);
    // An authored "Stop" lets live particles finish; with the argument true it clears them too.
    t.Method("Play", &P::Play).Method("Stop", &P::Stop).Method("Clear", &P::StopAndClear);
}

namespace Engine::Render {

ParticleSettings ParticleEffect::Authored() const {
    ParticleSettings s;
    s.duration = _duration;
    s.looping = _looping;
    s.startLifetime = _startLifetime;
    s.startSpeed = _startSpeed;
    s.startSize = _startSize;
    s.startRotation = _startRotation;
    s.randomRotation = _randomRotation;
    s.startColor = _startColor;
    s.endColor = _endColor;
    s.endSize = _endSize;
    s.gravity = _gravity;
    s.drag = _drag;
    s.emissionRate = _emissionRate;
    s.burstCount = _burstCount;
    s.maxParticles = _maxParticles;
    s.shape = _shape;
    s.shapeAngle = _shapeAngle;
    s.shapeRadius = _shapeRadius;
    s.seed = static_cast<uint32_t>(_seed);
    return s;
}

void ParticleEffect::OnCreate() {
    ParticleSettings settings = Authored();
    // Only a seed of 0 is replaced by a random draw; an authored seed such as 7 is passed on as it
    // is.
    if (_seed == 0) settings.seed = World::Current()->Random()();
    for (const std::string& problem : ClampSettings(settings))
        Log::Error("ParticleEffect on \"{}\": {}", GetGameObject().Path(), problem);
    _system = ParticleSystem(settings);
}

void ParticleEffect::OnEnable() {
    Visual::OnEnable();
    // With no render world yet, the effect still starts playing; RenderWorld::ListExisting adds it
    // to the list if one is installed later.
    if (RenderWorld* world = RenderWorld::Find()) world->AddAnimated(*this);
    if (_playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
    _system.Stop(true);
    if (RenderWorld* world = RenderWorld::Find()) world->RemoveAnimated(*this);
    Visual::OnDisable();
}

void ParticleEffect::Play() {
    // Tested only at this moment: an effect already playing carries on, and one started in range
    // is not culled later. With cullDistance 20, a camera 25 away returns here, while one at
    // exactly 20 lets it play. With no main camera the test is skipped.
    if (_cullDistance > 0)
        if (const SceneCamera* camera = SceneCamera::Main();
            camera &&
            glm::distance(camera->GetTransform().Position(), GetTransform().Position()) > _cullDistance)
            return;
    // Emission starts from where the object is now, not from where it last was.
    _system.Update(0.0f, GetTransform().Position(), GetTransform().Rotation());
    _system.Play();
}

void ParticleEffect::Stop(bool clear) {
    _system.Stop(clear);
}

void ParticleEffect::Emit(int count) {
    // Emit takes only a count, so a step of zero length first gives the system the object's
    // present pose. Unlike Play, this ignores cullDistance.
    _system.Update(0.0f, GetTransform().Position(), GetTransform().Rotation());
    _system.Emit(count);
}

void ParticleEffect::Advance(float dt) {
    // A finished effect stays in the animated list while enabled, so it leaves early here. Its
    // pose is then no longer refreshed, which is why Play and Emit refresh it themselves.
    if (!_system.IsAlive()) return;
    _system.Update(dt, GetTransform().Position(), GetTransform().Rotation());
}

bool ParticleEffect::SetColor(std::string_view property, const Color& value) {
    // False tells the caller that the name is not a colour property and nothing was changed.
    if (!MaterialProperties::IsColorProperty(property)) return false;
    SetStartColor(value);
    return true;
}

void ParticleEffect::AddToFrame(RenderWorld& world, Frame& frame) {
    // An effect without live particles adds no draw, even while it is playing.
    if (_system.Particles().empty()) return;
    ParticleDraw draw;
    draw.particles = _system.Particles();
    draw.texture = world.TextureFor(texture);
    draw.blend = blend;
    draw.layers = LayerBits();
    frame.particles.push_back(draw);
}

}  // namespace Engine::Render
