#pragma once
// Every fighter carries a combat target; the registry answers how many living members a side has and which
// living member of a side is nearest.
#include "combat/HealthController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <vector>

namespace MyCombat {

class CombatTarget : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(CombatTarget, Engine::Behaviour)
public:
    bool IsAlly() const { return _isAlly; }
    Engine::Transform* AimTarget() const { return _aimTarget.Get(); }
    /// The custom handler, else the first active one on this object or below (cached).
    DamageHandler* GetDamageHandler();
    HealthController* Health();
    Engine::Transform& TargetTransform() { return GetTransform(); }
    Engine::Vector3 Position() const { return GetTransform().Position(); }
    bool IsDead() const { return _isDead; }
    bool IsUnavailable() const { return _isDead || _isInvulnerable; }

    void OnEnable() override { Register(); }
    void OnDisable() override { Unregister(); }
    void OnStart() override;
    void Register();
    void Unregister();
    void OnDeath() { _isDead = true; }
    void OnRevive() { _isDead = false; }
    void SetInvulnerable(bool invulnerable) { _isInvulnerable = invulnerable; }
    void SetCustomDamageHandler(DamageHandler* damageHandler) { _damageHandler = damageHandler; }

private:
    bool _isAlly = false;
    Engine::Ref<Engine::Transform> _aimTarget;
    Engine::Ref<DamageHandler> _damageHandler;
    Engine::Ref<HealthController> _health;
    bool _isDead = false;
    bool _isInvulnerable = false;
};

/// The process-wide registry of enabled combat targets, in registration order.
class CombatTargetsHolder {
public:
    static void Register(CombatTarget* target);
    static void Unregister(CombatTarget* target);
    /// Registered targets of that side that are neither dead nor invulnerable.
    static int GetCount(bool isAllyToPlayer);
    /// The nearest such target (full 3D distance; the earliest registered wins a tie), or null.
    static CombatTarget* GetNearestTarget(const Engine::Vector3& currentPosition, bool isTargetAllyToPlayer);
    static size_t RegisteredCount();
    /// Forgets every target of that side (a new run).
    static void Clear(bool ally) { List(ally).clear(); }

private:
    // One list per side, each in registration order: queries only walk the side they ask about.
    static std::vector<Engine::Ref<CombatTarget>>& List(bool ally);
};

}  // namespace MyCombat
