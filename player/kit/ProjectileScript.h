#pragma once
// The first-person weapons' explosive round (a rocket or a launched grenade). Thrown at start, or
// self-propelled and timed; on impact it explodes: it pushes the bodies around it away, deals its data's
// full damage to everything damageable in the radius (never to the player) and sets off the shooting
// targets, barrels and gas tanks it reaches. Spent, it lingers hidden a moment so its trail can fade.
#include "combat/ProjectileInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/behaviours/ContactListener.h"

namespace Engine {
class Template;
namespace Physics {
class Rigidbody;
}
namespace Render {
class ParticleEffect;
}
}  // namespace Engine

class ProjectileScript : public Engine::Behaviour,
                         public IProjectile,
                         public Engine::Physics::IContactListener {
    ENGINE_BEHAVIOUR(ProjectileScript, Engine::Behaviour)
public:
    float force = 5000;
    bool useConstantForce = false;
    float constantForceSpeed = 0;
    float explodeAfter = 0;
    bool explodeSelf = false;  // authored; the timing is explodeAfter's
    float despawnTime = 30;
    float destroyDelay = 0;
    float radius = 50;
    float power = 250;
    bool usesParticles = false;
    Engine::Ref<Engine::Render::ParticleEffect> smokeParticles;
    Engine::Ref<Engine::Render::ParticleEffect> flameParticles;
    Engine::Template* explosionTemplate = nullptr;
    bool hasStartedExplode = false;
    bool hasCollided = false;

    void Init(const ProjectileInfo* projectileInfo, float impulse) override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnCollisionEnter(const Engine::Physics::Collision& collision) override;

    Engine::Physics::Rigidbody* Rig();

private:
    Engine::Routine DestroyTimer();
    Engine::Routine ExplodeSelf();
    Engine::Routine DestroyTimerAfterCollision();
    /// Hidden, still, passing through things, its particles stopped.
    void MakeSpent();
    void CreateExplosion(const Engine::Vector3& position, const Engine::Quaternion& rotation);
    void Blast();

    const ProjectileInfo* _projectileInfo = nullptr;
    Engine::Ref<Engine::Physics::Rigidbody> _rig;
};
