#pragma once
// The kit's bullet: a small rigid body swept with continuous collision detection (fast bullets must not pass
// through thin walls), living an authored time at most. Before each physics step it also looks ahead along
// its flight for the step's distance, so a hit on a moving or kinematic body that the solver would only
// deflect it off still counts. Its first collision leaves an impact effect chosen by
// the tag of what it hit, placed at the contact facing out of the surface, and removes the bullet.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/behaviours/ContactListener.h"

#include <string>
#include <vector>

namespace Engine {
class Template;
}
namespace Engine::Physics {
class Rigidbody;
}

namespace Engine::Kit {

/// The effect left where a bullet hits a surface of one tag.
struct ImpactEffect {
    ENGINE_RECORD(ImpactEffect)
public:
    std::string tag;
    Template* effect = nullptr;
};

class Projectile : public Behaviour, public Physics::IContactListener {
    ENGINE_BEHAVIOUR(Projectile, Behaviour)
public:
    void OnCreate() override;
    void OnEnable() override;
    void OnPhysicsStep() override;
    void OnCollisionEnter(const Physics::Collision& collision) override;

    /// Sends the bullet along its forward direction at `speed` metres per second.
    void Launch(float speed);
    /// The effect for a surface tagged `tag`: its entry in the list, else the default (may be null).
    Template* ImpactEffectFor(const std::string& tag) const;
    bool HasHit() const { return _hasHit; }

protected:
    /// Runs once, for the first collision, after the impact effect is placed and before the bullet goes.
    virtual void OnImpact(const Physics::Collision& /*collision*/) {}
    Physics::Rigidbody* Rig();

private:
    /// The first hit's effect, the subclass's part and the bullet's removal.
    void Hit(const Physics::Collision& collision);

    float _lifetime = 5;
    std::vector<ImpactEffect> _impactEffects;
    Template* _impactEffectDefault = nullptr;
    float _impactEffectLifetime = 5;

    Ref<Physics::Rigidbody> _rig;
    /// A body can report several contacts in one step; only the first counts.
    bool _hasHit = false;
};

}  // namespace Engine::Kit
