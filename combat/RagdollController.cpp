/*
 * Switches a skeleton between animation and physics. Init gathers the bodies and colliders of the
 * bones, EnableRagdoll flips them together, and both AddForce calls push the same bodies. Enable
 * the ragdoll before pushing, since kinematic bodies do not answer to forces. The collider on the
 * body's own object is switched separately.
 */
#include "combat/RagdollController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Rigidbody.h"

using Engine::Physics::Collider;
using Engine::Physics::PushMode;
using Engine::Physics::Rigidbody;

ENGINE_REGISTER(RagdollController) {
    t.Field("_rootBone", &RagdollController::_rootBone).Field("_anim", &RagdollController::_anim);
    t.Method("EnableRagdoll", &RagdollController::EnableRagdoll)
        .Method("EnablePhysicsOnRoot", &RagdollController::EnablePhysicsOnRoot);
}

namespace {
constexpr float ExplosionRadius = 10.0f;
}

void RagdollController::Init() {
    if (_isInit) return;
    // Set before the root check, so a missing root bone is reported once; the lists then stay
    // empty and the later calls move no bones.
    _isInit = true;
    Engine::Transform* root = _rootBone.Get();
    if (!root) {
        Engine::Log::Error("RagdollController on \"{}\" has no root bone", GetGameObject().Path());
        return;
    }
    for (Rigidbody* r : root->GetGameObject().GetBehavioursInChildren<Rigidbody>(false))
        _rigs.emplace_back(r);
    for (Collider* c : root->GetGameObject().GetBehavioursInChildren<Collider>(false))
        _colliders.emplace_back(c);
}

Collider* RagdollController::MainCollider() {
    if (!_collider) _collider = GetBehaviour<Collider>();
    return _collider.Get();
}

void RagdollController::EnableRagdoll(bool enable) {
    Init();
    // Each reference is tested on use, as a bone's body may be gone by now.
    for (const auto& rig : _rigs)
        if (Rigidbody* r = rig.Get()) r->SetKinematic(!enable);
    for (const auto& collider : _colliders)
        if (Collider* c = collider.Get()) c->SetEnabled(enable);
    // Animation runs opposite to physics, or both would write the same bone poses.
    if (Engine::Behaviour* anim = _anim.Get()) anim->SetEnabled(!enable);
}

void RagdollController::AddForce(const Engine::Vector3& force) {
    for (const auto& rig : _rigs)
        if (Rigidbody* r = rig.Get()) {
            // This mode ignores mass, so light and heavy bones gain the same speed.
            r->AddForce(force, PushMode::VelocityChange);
            r->AddTorque(force, PushMode::VelocityChange);
        }
}

void RagdollController::AddForce(const Engine::Vector3& sourcePoint, float force) {
    for (const auto& rig : _rigs)
        if (Rigidbody* r = rig.Get())
            r->AddExplosionForce(force, sourcePoint, ExplosionRadius, 0.0f, PushMode::Force);
}

void RagdollController::EnablePhysicsOnRoot(bool enable) {
    if (Collider* c = MainCollider()) c->SetEnabled(enable);
}
