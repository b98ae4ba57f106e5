#pragma once
// An NPC gun's projectile: a physical body flying at the speed its weapon gave it, which damages the first
// thing it hits (if that thing takes damage) and disappears at its first collision.
#include "combat/ProjectileInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/behaviours/ContactListener.h"

namespace Engine {
class Template;
}
namespace Engine::Physics {
class Rigidbody;
}

class MyProjectile : public Engine::Behaviour, public IProjectile, public Engine::Physics::IContactListener {
    ENGINE_BEHAVIOUR(MyProjectile, Engine::Behaviour)
public:
    void SetTransform(const Engine::Vector3& position, const Engine::Quaternion& direction);
    void Init(const ProjectileInfo* info, float impulse) override;
    void OnCollisionEnter(const Engine::Physics::Collision& collision) override;
    /// Leaves the impact effect (if any) where the projectile is and removes the projectile.
    void MyDestroy();

private:
    Engine::Physics::Rigidbody* Rig();

    Engine::Template* _impactFxTemplate = nullptr;
    Engine::Ref<Engine::Physics::Rigidbody> _rig;
    const ProjectileInfo* _info = nullptr;
    /// A body can report several contacts in one step; only the first one counts.
    bool _isHit = false;
};
