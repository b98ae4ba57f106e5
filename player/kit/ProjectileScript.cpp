/*
 * Flies an explosive round, sets it off on impact or when its fuse runs out, and removes it
 * afterwards. Init hands over the damage data and the launch speed; the physics step then keeps
 * the round facing along its flight and, when it is self-propelled, pushes it and lights the fuse.
 * An impact marks the round as collided, which stops both later contacts and a waiting fuse from
 * exploding it again. A spent round stays alive, hidden, until one of its timers destroys it.
 */
#include "player/kit/ProjectileScript.h"

#include "combat/Blast.h"
#include "combat/HealthController.h"
#include "combat/PlayerHits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/Collision.h"
#include "engine/physics/behaviours/PrimitiveColliders.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/render/behaviours/MeshRenderer.h"
#include "engine/render/behaviours/ParticleEffect.h"
#include "engine/weaponkit/world/ShootingTarget.h"

#include <glm/geometric.hpp>

ENGINE_REGISTER(ProjectileScript) {
    t.Field("force", &ProjectileScript::force)
        .Field("useConstantForce", &ProjectileScript::useConstantForce)
        .Field("constantForceSpeed", &ProjectileScript::constantForceSpeed)
        .Field("explodeAfter", &ProjectileScript::explodeAfter)
        .Field("explodeSelf", &ProjectileScript::explodeSelf)
        .Field("despawnTime", &ProjectileScript::despawnTime)
        .Field("destroyDelay", &ProjectileScript::destroyDelay)
        .Field("radius", &ProjectileScript::radius)
        .Field("power", &ProjectileScript::power)
        .Field("usesParticles", &ProjectileScript::usesParticles)
        .Field("smokeParticles", &ProjectileScript::smokeParticles)
        .Field("flameParticles", &ProjectileScript::flameParticles)
        .Field("explosionTemplate", &ProjectileScript::explosionTemplate)
        .Field("_projectileInfo", &ProjectileScript::_projectileInfo);
}

namespace {
/// The blast's push is `power` times this.
constexpr float PowerToForce = 50;
constexpr float BlastUpwardsModifier = 3;
/// Below this squared speed there is no direction of flight to face.
constexpr float MinSpeedSquared = 1e-10f;
const std::string PlayerTag = "Player";
}  // namespace

// Looked up on first use, so it works whichever of Init and OnStart runs first. It is null on a
// round without a rigidbody, and the callers check for that.
Engine::Physics::Rigidbody* ProjectileScript::Rig() {
    if (!_rig) _rig = GetGameObject().GetBehaviour<Engine::Physics::Rigidbody>();
    return _rig.Get();
}

void ProjectileScript::Init(const ProjectileInfo* projectileInfo, float impulse) {
    // Only the pointer is kept, so the data must outlive the round, which reads it again when it
    // explodes.
    _projectileInfo = projectileInfo;
    // The weapon's impulse is the launch speed it gives its rounds, whatever they weigh.
    if (Engine::Physics::Rigidbody* rig = Rig())
        rig->AddForce(GetTransform().Forward() * impulse, Engine::Physics::PushMode::VelocityChange);
}

void ProjectileScript::OnStart() {
    // Thrown rounds get this push on top of whatever Init gave; self-propelled ones get theirs in
    // the physics step instead.
    if (!useConstantForce)
        if (Engine::Physics::Rigidbody* rig = Rig()) rig->AddForce(GetTransform().Forward() * force);
    // This timer runs from the start whatever else happens, so it caps the round's life: with a
    // despawnTime of 30 and a destroyDelay of 5, a round that hits at 29 s is gone at 30 s, not at
    // 34 s.
    StartRoutine(DestroyTimer());
}

void ProjectileScript::OnPhysicsStep() {
    Engine::Physics::Rigidbody* rig = Rig();
    if (!rig) return;
    const Engine::Vector3 velocity = rig->Velocity();
    // A zero velocity cannot be normalized, so a round at rest keeps the rotation it has. The
    // limit is on the square: 1e-10 stands for a speed of 0.00001.
    if (glm::dot(velocity, velocity) >= MinSpeedSquared)
        rig->SetRotation(Engine::Math::LookRotation(glm::normalize(velocity)));
    // Happens in one step only, since hasStartedExplode is set below: the round gains
    // constantForceSpeed a single time, not every step, and a single fuse is started.
    if (useConstantForce && !hasStartedExplode) {
        rig->AddForce(GetTransform().Forward() * constantForceSpeed,
                      Engine::Physics::PushMode::VelocityChange);
        StartRoutine(ExplodeSelf());
        hasStartedExplode = true;
    }
}

Engine::Routine ProjectileScript::DestroyTimer() {
    co_await Engine::WaitForSeconds{despawnTime};
    Engine::World::Current()->Destroy(&GetGameObject());
}

Engine::Routine ProjectileScript::ExplodeSelf() {
    co_await Engine::WaitForSeconds{explodeAfter};
    // A round that hit something first has exploded there already and goes on its own timer.
    if (hasCollided) co_return;
    // The fuse shows the explosion but does not call Blast; pushing and damaging the surroundings
    // belongs to the impact path.
    CreateExplosion(GetTransform().Position(), GetTransform().Rotation());
    MakeSpent();
    co_await Engine::WaitForSeconds{destroyDelay};
    Engine::World::Current()->Destroy(&GetGameObject());
}

Engine::Routine ProjectileScript::DestroyTimerAfterCollision() {
    co_await Engine::WaitForSeconds{destroyDelay};
    Engine::World::Current()->Destroy(&GetGameObject());
}

// The object must stay alive here, because the routines that destroy it run on it. Only a mesh
// renderer and a box collider on the round's own object are changed; a collider of another shape
// stays as it was.
void ProjectileScript::MakeSpent() {
    if (auto* mesh = GetGameObject().GetBehaviour<Engine::Render::MeshRenderer>()) mesh->SetEnabled(false);
    if (Engine::Physics::Rigidbody* rig = Rig()) {
        rig->SetContinuous(true);
        rig->SetKinematic(true);
    }
    if (auto* box = GetGameObject().GetBehaviour<Engine::Physics::BoxCollider>()) box->SetTrigger(true);
    if (usesParticles) {
        if (smokeParticles) smokeParticles->Stop();
        if (flameParticles) flameParticles->Stop();
    }
}

void ProjectileScript::CreateExplosion(const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    if (!explosionTemplate) {
        Engine::Log::Error("ProjectileScript on \"{}\" has no explosionTemplate; it explodes unseen",
                           GetGameObject().Path());
        // Only the visible part is given up: an impact still goes on to Blast.
        return;
    }
    Engine::World::Current()->Instantiate(*explosionTemplate, position, rotation);
}

void ProjectileScript::OnCollisionEnter(const Engine::Physics::Collision& collision) {
    const Engine::GameObject* other = collision.gameObject.Get();
    // Touching the player does not use the round up: hasCollided stays false, so the next thing it
    // meets can still set it off. A collision without an object counts as a hit.
    if (other && other->CompareTag(PlayerTag)) return;
    // Several contacts can arrive from the step it hit in; it explodes at the first.
    if (hasCollided) return;
    hasCollided = true;
    MakeSpent();
    StartRoutine(DestroyTimerAfterCollision());

    Engine::Vector3 point = GetTransform().Position();
    Engine::Quaternion facing = GetTransform().Rotation();
    // The effect sits at the first contact and faces along its normal. Without contacts, or with a
    // zero normal that cannot be normalized, the round's own position or rotation stands in.
    if (!collision.contacts.empty()) {
        point = collision.contacts.front().point;
        const Engine::Vector3 normal = collision.contacts.front().normal;
        if (glm::dot(normal, normal) > 0) facing = Engine::Math::LookRotation(glm::normalize(normal));
    }
    CreateExplosion(point, facing);
    // The tag may be on a child collider, so the target is searched for up the hierarchy. One not
    // yet hit gets a second explosion, and isHit keeps later rounds from repeating that.
    if (other && other->CompareTag("Target"))
        if (auto* target = other->GetBehaviourInParent<Engine::Kit::ShootingTarget>();
            target && !target->isHit) {
            CreateExplosion(point, facing);
            target->isHit = true;
        }
    Blast();
}

void ProjectileScript::Blast() {
    // Measured from the round itself, which may be a little away from the contact point where the
    // effect was placed.
    const Engine::Vector3 centre = GetTransform().Position();
    if (!_projectileInfo)
        Engine::Log::Error(
            "ProjectileScript on \"{}\" exploded without its projectile data; it deals no damage",
            GetGameObject().Path());
    const auto colliders = MyCombat::CollidersInBlast(centre, radius);
    for (const Engine::Ref<Engine::Physics::Collider>& collider : colliders) {
        if (!collider) continue;
        // With the default power of 250 the force is 250 * 50 = 12500. It is applied per collider,
        // so a body with two colliders in range is pushed twice.
        if (Engine::Physics::Rigidbody* body = collider->AttachedRigidbody())
            body->AddExplosionForce(power * PowerToForce, centre, radius, BlastUpwardsModifier);
        // Every collider in range whose own object can be damaged takes the round's full damage: a body
        // reached with two colliders takes it twice, as the round's rules have it.
        if (_projectileInfo)
            if (DamageHandler* handler = collider->GetGameObject().GetBehaviour<DamageHandler>())
                MyCombat::DealPlayerDamage(*handler, _projectileInfo->Damage());
        // Outside the data check on purpose of order: a round without projectile data deals no
        // damage but still marks what it reaches.
        MyCombat::MarkHit(collider->GetGameObject(), MyCombat::HitBy::Blast);
    }
}
