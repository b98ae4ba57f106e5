/*
 * Keeps one static list of fighters per side and answers count and nearest queries from it.
 * Enabling a target adds it and disabling removes it, while death and revival only flip a flag, so
 * a dead fighter stays listed and the queries skip it. The lists hold Refs that can become empty,
 * so each walk tests them.
 */
#include "combat/CombatTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"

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
    // A handler that is set stays in use until its Ref is empty; passing null to
    // SetCustomDamageHandler brings this search back.
    if (!_damageHandler) _damageHandler = GetGameObject().GetBehaviourInChildren<DamageHandler>(false);
    return _damageHandler.Get();
}

HealthController* CombatTarget::Health() {
    if (!_health) _health = GetBehaviour<HealthController>();
    return _health.Get();
}

void CombatTarget::OnStart() {
    // Without a HealthController no event changes the dead flag, but the target is still
    // registered and can be found.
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

// Function-local statics are built on the first call, so the lists are ready whenever another
// static initialiser asks for them. Callers get the live list, not a copy.
std::vector<Engine::Ref<CombatTarget>>& CombatTargetsHolder::List(bool ally) {
    static std::vector<Engine::Ref<CombatTarget>> allies, enemies;
    return ally ? allies : enemies;
}

namespace {
// Each run starts with an empty registry, in the same order every time.
[[maybe_unused]] const bool kRegistryResetsWithEachWorld = Engine::ResetWithEachWorld([] {
    for (bool side : {true, false})
        CombatTargetsHolder::Clear(side);
});
}  // namespace

void CombatTargetsHolder::Register(CombatTarget* target) {
    auto& list = List(target->IsAlly());
    // Targets unregister when disabled; anything destroyed without that (a world torn down) is dropped here.
    std::erase_if(list, [](const auto& r) { return !r; });
    // Register is public as well as called on enable; a second entry would make GetCount count the
    // fighter twice.
    if (std::none_of(list.begin(), list.end(), [&](const auto& r) { return r.Get() == target; }))
        list.emplace_back(target);
}

void CombatTargetsHolder::Unregister(CombatTarget* target) {
    // Both sides are searched, so removal works even if `_isAlly` has changed since the target was
    // registered.
    for (bool side : {true, false})
        std::erase_if(List(side), [&](const auto& r) { return !r || r.Get() == target; });
}

int CombatTargetsHolder::GetCount(bool isAllyToPlayer) {
    int count = 0;
    for (const auto& r : List(isAllyToPlayer))
        if (const CombatTarget* t = r.Get(); t && !t->IsUnavailable()) ++count;
    return count;
}

CombatTarget* CombatTargetsHolder::GetNearestTarget(const Engine::Vector3& currentPosition,
                                                    bool isTargetAllyToPlayer) {
    CombatTarget* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& r : List(isTargetAllyToPlayer)) {
        CombatTarget* t = r.Get();
        if (!t || t->IsUnavailable()) continue;
        const Engine::Vector3 d = t->Position() - currentPosition;
        // Squared length orders targets as the true distance does, without a root: offsets (3, 0,
        // 4) and (0, 0, 6) give 25 and 36, so the first wins.
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = t;
        }
    }
    return best;
}

// Unlike GetCount, this includes dead and invulnerable targets; only empty Refs are left out.
size_t CombatTargetsHolder::RegisteredCount() {
    size_t n = 0;
    for (bool side : {true, false})
        for (const auto& r : List(side))
            n += r ? 1 : 0;
    return n;
}

}  // namespace MyCombat
