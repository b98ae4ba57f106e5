#include "combat/CombatTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"

#include <algorithm>
#include <limits>

using namespace MyCombat;

ENGINE_REGISTER(MyCombat::CombatTarget) {
    t.Field("_isAlly", &CombatTarget::_isAlly)
        .Field("_aimTarget", &CombatTarget::_aimTarget)
        .Field("_damageHandler", &CombatTarget::_damageHandler);
    t.Method("SetInvulnerable", &CombatTarget::SetInvulnerable);
}

namespace MyCombat {

DamageHandler* CombatTarget::GetDamageHandler() {
    if (!_damageHandler) _damageHandler = GetGameObject().GetBehaviourInChildren<DamageHandler>(false);
    return _damageHandler.Get();
}

HealthController* CombatTarget::Health() {
    if (!_health) _health = GetBehaviour<HealthController>();
    return _health.Get();
}

void CombatTarget::OnStart() {
    if (HealthController* h = Health()) {
        h->DeathEvent.Subscribe<&CombatTarget::OnDeath>(this);
        h->ResetEvent.Subscribe<&CombatTarget::OnRevive>(this);
    }
}

void CombatTarget::Register() {
    CombatTargetsHolder::Register(this);
}
void CombatTarget::Unregister() {
    CombatTargetsHolder::Unregister(this);
}

std::vector<Engine::Ref<CombatTarget>>& CombatTargetsHolder::List() {
    static std::vector<Engine::Ref<CombatTarget>> targets;
    // Targets unregister when disabled; anything destroyed without that (a world torn down) is dropped here.
    std::erase_if(targets, [](const auto& r) { return !r; });
    return targets;
}

void CombatTargetsHolder::Register(CombatTarget* target) {
    auto& list = List();
    if (std::none_of(list.begin(), list.end(), [&](const auto& r) { return r.Get() == target; }))
        list.emplace_back(target);
}

void CombatTargetsHolder::Unregister(CombatTarget* target) {
    std::erase_if(List(), [&](const auto& r) { return r.Get() == target; });
}

int CombatTargetsHolder::GetCount(bool isAllyToPlayer) {
    int count = 0;
    for (const auto& r : List())
        if (const CombatTarget* t = r.Get(); t && t->IsAlly() == isAllyToPlayer && !t->IsUnavailable())
            ++count;
    return count;
}

CombatTarget* CombatTargetsHolder::GetNearestTarget(const Engine::Vector3& currentPosition,
                                                    bool isTargetAllyToPlayer) {
    CombatTarget* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& r : List()) {
        CombatTarget* t = r.Get();
        if (!t || t->IsAlly() != isTargetAllyToPlayer || t->IsUnavailable()) continue;
        const Engine::Vector3 d = t->Position() - currentPosition;
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = t;
        }
    }
    return best;
}

size_t CombatTargetsHolder::RegisteredCount() {
    return List().size();
}

}  // namespace MyCombat
