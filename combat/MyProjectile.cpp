/*
 * Flies a projectile body from the muzzle to its first collision. SetTransform has to come before
 * Init, because Init builds the velocity from the forward direction the object has by then. The
 * collision deals the damage and ends in MyDestroy, which swaps the projectile for an impact
 * effect.
 */
#include "combat/MyProjectile.h"

#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Rigidbody.h"

ENGINE_REGISTER(MyProjectile) {
    t.Field("_impactFxTemplate", &MyProjectile::_impactFxTemplate).Field("_info", &MyProjectile::_info);
}

namespace {
/// How long an impact effect stays before it is removed.
constexpr float ImpactFxLifetime = 3;
}  // namespace

Engine::Physics::Rigidbody* MyProjectile::Rig() {
    if (!_rig) _rig = GetGameObject().GetBehaviour<Engine::Physics::Rigidbody>();
    return _rig.Get();
}

void MyProjectile::SetTransform(const Engine::Vector3& position, const Engine::Quaternion& direction) {
    GetTransform().SetPositionAndRotation(position, direction);
    // The body keeps its own pose between steps; move it too so the first step starts at the muzzle.
    if (Engine::Physics::Rigidbody* rig = Rig()) {
        rig->SetPosition(position);
        rig->SetRotation(direction);
    }
}

void MyProjectile::Init(const ProjectileInfo* info, float impulse) {
    _info = info;
    // The impulse is used directly as speed, so the body's mass plays no part: 40 gives a velocity
    // of length 40.
    if (Engine::Physics::Rigidbody* rig = Rig())
        rig->SetVelocity(GetTransform().Forward() * impulse);
    else
        Engine::Log::Error("MyProjectile on \"{}\" has no Rigidbody; it cannot fly", GetGameObject().Path());
}

void MyProjectile::OnCollisionEnter(const Engine::Physics::Collision& collision) {
    if (_isHit) return;
    _isHit = true;
    Engine::Physics::Collider* other = collision.collider.Get();
    // Without data or a handler no damage is dealt, but the projectile still disappears.
    if (other && _info)
        if (DamageHandler* handler = other->GetGameObject().GetBehaviour<DamageHandler>())
            handler->TakeDamage(_info->Damage());
    MyDestroy();
}

void MyProjectile::MyDestroy() {
    Engine::World& world = *Engine::World::Current();
    if (_impactFxTemplate) {
        // The effect gets one fixed rotation whatever the flight direction, and its own delayed
        // removal, since the projectile itself goes at once.
        Engine::GameObject* fx =
            world.Instantiate(*_impactFxTemplate, GetTransform().Position(), Engine::Quaternion(1, 0, 0, 0));
        if (fx) world.Destroy(fx, ImpactFxLifetime);
    }
    world.Destroy(&GetGameObject());
}
