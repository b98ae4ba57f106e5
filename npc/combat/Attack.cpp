/*
 * Finds the nearest enemy, deals one hit and then blocks itself for a cool-down counted in
 * OnFrame. Each attack finishes in OnAttackEnd, which tells listeners such as the attack states to
 * move on.
 */
#include "npc/combat/Attack.h"

#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"

#include <limits>

ENGINE_REGISTER(MyNpc::Attack) {
    using MyNpc::Attack;
    t.Field("_isAlly", &Attack::_isAlly)
        .Field("_attackDamage", &Attack::_attackDamage)
        .Field("_attackDistance", &Attack::_attackDistance)
        .Count("_attackSpeed", &Attack::_attackSpeed)
        .Field("_visionRadius", &Attack::_visionRadius);
    t.Method("ForceStop", &Attack::ForceStop);
}

namespace MyNpc {

void Attack::Init(float damage, float speed, float distance) {
    _attackDamage = damage;
    _attackSpeed = speed;
    _attackDistance = distance;
}

Engine::Transform& Attack::Trns() {
    if (!_trns) _trns = &GetTransform();
    return *_trns.Get();
}

MyCombat::CombatTarget* Attack::GetNearestTarget() {
    // The second argument is the side looked for: an ally passes false and gets opponents.
    return MyCombat::CombatTargetsHolder::GetNearestTarget(Trns().Position(), !_isAlly);
}

bool Attack::IsTargetInAttackRange(Engine::Transform* target) {
    return target && glm::distance(Trns().Position(), target->Position()) <= _attackDistance;
}

bool Attack::IsTargetInVisionRange(Engine::Transform* target) {
    // Tested before the null check, so with no vision limit even a null target counts as in range.
    if (_visionRadius <= 0) return true;
    return target && glm::distance(Trns().Position(), target->Position()) <= _visionRadius;
}

bool Attack::CanAttackTarget(MyCombat::CombatTarget* combatTarget) {
    return combatTarget && !combatTarget->IsUnavailable();
}

MyCombat::CombatTarget* Attack::AttackNearestTarget() {
    MyCombat::CombatTarget* target = GetNearestTarget();
    if (target)
        if (DamageHandler* handler = target->GetDamageHandler()) handler->TakeDamage(_attackDamage);
    // Runs even when nobody was hit, so a caller waiting for the end event is not left hanging.
    OnAttackEnd();
    return target;
}

void Attack::ForceStop() {
    // Stopping by force also starts the cool-down and raises the event.
    OnAttackEnd();
}

void Attack::SetCooldown() {
    // An attack speed of 2 gives a wait of 0.5 s.
    _isCooldown = true;
    // An attack speed of zero never lets the attack come back.
    _cooldownTimer = _attackSpeed > 0 ? 1.0f / _attackSpeed : std::numeric_limits<float>::infinity();
}

void Attack::OnAttackEnd() {
    // The cool-down starts before the event, so listeners already find IsCooldown() true.
    SetCooldown();
    AttackEndEvent.Raise();
}

void Attack::OnFrame() {
    if (!_isCooldown) return;
    _cooldownTimer -= Engine::Time::DeltaTime();
    if (_cooldownTimer <= 0) _isCooldown = false;
}

}  // namespace MyNpc
