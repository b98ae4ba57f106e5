#include "npc/allies/AllyTargetSensor.h"

#include "combat/CombatTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(MyNpc::AllyTargetSensor) {
    t.Field("_bodyAimHeight", &MyNpc::AllyTargetSensor::_bodyAimHeight);
}

namespace MyNpc {

bool AllyTargetSensor::HostileSide() {
    if (!_self) _self = GetBehaviour<MyCombat::CombatTarget>();
    // Without a combat target of its own it counts as the player's side.
    return _self ? !_self->IsAlly() : false;
}

std::optional<Engine::AiKit::SensedTarget> AllyTargetSensor::FindNearestHostile(const Engine::Vector3& from) {
    MyCombat::CombatTarget* target = MyCombat::CombatTargetsHolder::GetNearestTarget(from, HostileSide());
    if (!target) return std::nullopt;
    return Engine::AiKit::SensedTarget{target, &target->TargetTransform(), target->AimTarget(),
                                       Engine::Vector3(0, _bodyAimHeight, 0)};
}

bool AllyTargetSensor::IsAlive(const Engine::AiKit::SensedTarget& target) {
    auto* combatTarget = dynamic_cast<MyCombat::CombatTarget*>(target.who.Get());
    // A pooled monster returned to its pool is disabled (unregistered) though not dead.
    return combatTarget && !combatTarget->IsUnavailable() && combatTarget->Enabled() &&
           combatTarget->GetGameObject().ActiveInHierarchy();
}

}  // namespace MyNpc
