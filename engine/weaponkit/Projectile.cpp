/*
 * Flies a bullet from Launch to its first hit. Hits arrive by two routes, the ray in OnPhysicsStep
 * and the solver's OnCollisionEnter, and both end in Hit, where a shared flag lets only the first
 * one through. A bullet that hits nothing is removed by the timer started in OnCreate.
 */
#include "engine/weaponkit/Projectile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/physics/behaviours/Rigidbody.h"

ENGINE_REGISTER(Engine::Kit::ImpactEffect) {
    t.Field("tag", &Engine::Kit::ImpactEffect::tag).Field("effect", &Engine::Kit::ImpactEffect::effect);
}

ENGINE_REGISTER(Engine::Kit::Projectile) {
    using P = Engine::Kit::Projectile;
    t.Count("lifetime", &P::_lifetime)
        .Field("impactEffects", &P::_impactEffects)
        .Field("impactEffectDefault", &P::_impactEffectDefault)
        .Count("impactEffectLifetime", &P::_impactEffectLifetime);
}

namespace Engine::Kit {

Physics::Rigidbody* Projectile::Rig() {
    if (!_rig) _rig = GetBehaviour<Physics::Rigidbody>();
    return _rig.Get();
}

void Projectile::OnCreate() {
    World::Current()->Destroy(&GetGameObject(), _lifetime);
}

void Projectile::OnEnable() {
    if (Physics::Rigidbody* rig = Rig()) rig->SetContinuous(true);
}

void Projectile::Launch(float speed) {
    // Sets the velocity outright, so the bullet's mass plays no part; the direction is the one it
    // faces at this moment.
    if (Physics::Rigidbody* rig = Rig())
        rig->SetVelocity(GetTransform().Forward() * speed);
    else
        Log::Error("Engine::Kit::Projectile on \"{}\" has no Rigidbody; it cannot fly",
                   GetGameObject().Path());
}

Template* Projectile::ImpactEffectFor(const std::string& tag) const {
    // The first entry with the tag wins, and its effect is returned even when null, so a tag can
    // be given no effect in spite of the default.
    for (const ImpactEffect& entry : _impactEffects)
        if (entry.tag == tag) return entry.effect;
    return _impactEffectDefault;
}

void Projectile::OnPhysicsStep() {
    if (_hasHit) return;
    Physics::Rigidbody* rig = Rig();
    Physics::PhysicsWorld* physics = Physics::PhysicsWorld::Find();
    if (!rig || !physics) return;
    const Vector3 velocity = rig->Velocity();
    const float speed = glm::length(velocity);
    // A bullet at rest has no direction to look along, and the division below needs a speed above
    // zero.
    if (speed <= 0.0f) return;
    const Vector3 from = GetTransform().Position();
    // The ray tests the layers the bullet's own layer collides with, so it agrees with the solver
    // on what can be hit.
    const Physics::LayerMask layers = physics->Native().Layers().CollisionMask(GetGameObject().Layer());
    // The reach is one step of flight: 400 m/s at 0.02 s looks 8 m ahead. Taking the first usable
    // hit relies on the nearest coming first.
    for (const Physics::RaycastHit& hit :
         Physics::RaycastAll(from, velocity / speed, speed * Time::FixedDeltaTime(), layers,
                             Physics::TriggerHandling::Ignore)) {
        Physics::Collider* other = hit.collider.Get();
        // The ray starts at the bullet itself, so its own collider must not count as a hit.
        if (!other || &other->GetGameObject() == &GetGameObject()) continue;
        Physics::Collision collision;
        collision.collider = other;
        collision.rigidbody = hit.rigidbody;
        collision.gameObject = &other->GetGameObject();
        collision.transform = hit.transform;
        collision.contacts.push_back({hit.point, hit.normal, 0.0f});
        // Built from the bullet's velocity alone; the motion of the body it hit is not included.
        collision.relativeVelocity = -velocity;
        Hit(collision);
        return;
    }
}

void Projectile::OnCollisionEnter(const Physics::Collision& collision) {
    Hit(collision);
}

void Projectile::Hit(const Physics::Collision& collision) {
    if (_hasHit) return;
    // Set before anything else runs, so a second contact reported while the hit is handled changes
    // nothing.
    _hasHit = true;
    World& world = *World::Current();
    const Physics::Collider* other = collision.collider.Get();
    Template* effect = ImpactEffectFor(other ? other->GetGameObject().Tag() : std::string());
    if (effect) {
        Vector3 point = GetTransform().Position();
        // Used when the collision carries no contact: the effect sits at the bullet and faces back
        // along its flight.
        Vector3 normal = -GetTransform().Forward();
        if (!collision.contacts.empty()) {
            point = collision.contacts.front().point;
            normal = collision.contacts.front().normal;
        }
        if (GameObject* fx = world.Instantiate(*effect, point, Math::LookRotation(normal)))
            world.Destroy(fx, _impactEffectLifetime);
    }
    OnImpact(collision);
    world.Destroy(&GetGameObject());
}

}  // namespace Engine::Kit
