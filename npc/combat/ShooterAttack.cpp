/*
 * Turns a weapon's bursts into an NPC attack. Starting an attack first hooks the weapon's end
 * event, then fires at the nearest target's aim point; when the weapon reports the end, it is
 * passed on as the attack's own end event. Whether a target can be attacked is decided separately,
 * by range, availability and a ray from the eyes.
 */
#include "npc/combat/ShooterAttack.h"

#include "combat/CombatTarget.h"
#include "combat/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Queries.h"

ENGINE_REGISTER(MyNpc::ShooterAttack) {
    using MyNpc::ShooterAttack;
    t.Field("_weapon", &ShooterAttack::_weapon)
        .Field("_eyesTransform", &ShooterAttack::_eyesTransform)
        .Field("_visionObstaclesMask", &ShooterAttack::_visionObstaclesMask);
}

namespace MyNpc {

void ShooterAttack::OnStart() {
    if (!_weapon)
        Engine::Log::Error("MyNpc::ShooterAttack on \"{}\" has no weapon; it never shoots",
                           GetGameObject().Path());
}

bool ShooterAttack::IsCooldown() const {
    const MyWeapon::Weapon* weapon = _weapon.Get();
    return !weapon || !weapon->IsReady();
}

void ShooterAttack::Init() {
    if (_isInit) return;
    MyWeapon::Weapon* weapon = _weapon.Get();
    if (!weapon) return;
    // Set only once a weapon is found, so a call made without one leaves later calls free to
    // subscribe.
    _isInit = true;
    weapon->AttackEndEvent.Subscribe<&ShooterAttack::OnAttackEnd>(this);
}

// Targets without a special aim point are aimed at by their own transform, so the result is never
// null.
Engine::Transform* ShooterAttack::AimOf(MyCombat::CombatTarget& target) {
    Engine::Transform* aim = target.AimTarget();
    return aim ? aim : &target.TargetTransform();
}

MyCombat::CombatTarget* ShooterAttack::AttackNearestTarget() {
    // The end of the burst must be hooked before the weapon fires, or it could be missed.
    Init();
    MyCombat::CombatTarget* target = GetNearestTarget();
    if (!target) return nullptr;
    if (MyWeapon::Weapon* weapon = _weapon.Get()) weapon->Attack(AimOf(*target));
    return target;
}

bool ShooterAttack::CanAttackTarget(MyCombat::CombatTarget* combatTarget) {
    if (!combatTarget) return false;
    Engine::Transform* aim = AimOf(*combatTarget);
    if (!IsTargetInAttackRange(aim) || combatTarget->IsUnavailable()) return false;
    // Without an eyes transform, the ray starts at the NPC's own position.
    const Engine::Vector3 eyes = _eyesTransform ? _eyesTransform->Position() : Trns().Position();
    const auto hit =
        Engine::Physics::Raycast(eyes, aim->Position() - eyes, _attackDistance, _visionObstaclesMask,
                                 Engine::Physics::TriggerHandling::Include);
    // The collider must sit on the aim's own object; a hit on its parent or child counts as
    // blocked. The mask must therefore include the aim's layer, and a trigger in front of it also
    // blocks the view.
    return hit && hit->collider && &hit->collider->GetTransform() == aim;
}

void ShooterAttack::ForceStop() {
    if (MyWeapon::Weapon* weapon = _weapon.Get()) weapon->ForceStop();
}

void ShooterAttack::OnAttackEnd() {
    CallAttackEndEvent();
}

}  // namespace MyNpc
