#pragma once
// A body that can fall as a ragdoll: the rigid bodies and colliders of its bone hierarchy switch between
// animated (kinematic, colliders off, animation on) and physical (dynamic, colliders on, animation off).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <vector>

namespace Engine::Physics {
class Collider;
class Rigidbody;
}  // namespace Engine::Physics

class RagdollController : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(RagdollController, Engine::Behaviour)
public:
    void OnCreate() override { Init(); }

    /// Once only: collects every active rigid body and collider on the root bone and below it.
    void Init();
    void EnableRagdoll(bool enable);
    /// Every bone gets `force` as an instant change of velocity and the same vector as a change of angular
    /// velocity.
    void AddForce(const Engine::Vector3& force);
    /// An explosion of strength `force` at `sourcePoint`, radius 10, applied to every bone as a force.
    void AddForce(const Engine::Vector3& sourcePoint, float force);
    /// Switches the collider on the body's own object.
    void EnablePhysicsOnRoot(bool enable);

    Engine::Transform* RootTransform() const { return _rootBone.Get(); }
    /// The collider on the body's own object, looked up on first use.
    Engine::Physics::Collider* MainCollider();
    /// The behaviour animating the bones (authored; none: nothing to switch).
    Engine::Behaviour* Anim() const { return _anim.Get(); }
    const std::vector<Engine::Ref<Engine::Physics::Rigidbody>>& Rigs() const { return _rigs; }
    const std::vector<Engine::Ref<Engine::Physics::Collider>>& Colliders() const { return _colliders; }

private:
    Engine::Ref<Engine::Transform> _rootBone;
    std::vector<Engine::Ref<Engine::Physics::Rigidbody>> _rigs;
    std::vector<Engine::Ref<Engine::Physics::Collider>> _colliders;
    Engine::Ref<Engine::Physics::Collider> _collider;
    Engine::Ref<Engine::Behaviour> _anim;
    bool _isInit = false;
};
