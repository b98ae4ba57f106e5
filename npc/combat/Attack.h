#pragma once
// How a combat NPC hits. By itself a melee hit on whatever enemy is nearest at that moment, then a cool-down
// of 1 / attack speed seconds; ShooterAttack hands the attack to a gun instead.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace MyCombat {
class CombatTarget;
}

namespace MyNpc {

class Attack : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(Attack, Engine::Behaviour)
public:
    void Init(float damage, float speed, float distance);

    float Damage() const { return _attackDamage; }
    float AttackDistance() const { return _attackDistance; }
    float AttackSpeed() const { return _attackSpeed; }
    bool IsAlly() const { return _isAlly; }
    Engine::Transform& Trns();

    /// The attack may not be used now.
    virtual bool IsCooldown() const { return _isCooldown; }
    /// The nearest living, non-invulnerable enemy at any distance, or null.
    virtual MyCombat::CombatTarget* GetNearestTarget();
    virtual bool IsTargetInAttackRange(Engine::Transform* target);
    /// Unlimited when the vision radius is zero or less.
    virtual bool IsTargetInVisionRange(Engine::Transform* target);
    virtual bool CanAttackTarget(MyCombat::CombatTarget* combatTarget);
    /// One hit on the enemy nearest now (no range test of its own), and the attack ends; returns it.
    virtual MyCombat::CombatTarget* AttackNearestTarget();
    virtual void ForceStop();
    virtual void Disable() {}
    virtual void OnAttackEnd();
    void OnFrame() override;

    /// The cool-down of OnAttackEnd without its event.
    void SetCooldown();
    void CallAttackEndEvent() { AttackEndEvent.Raise(); }
    float CooldownLeft() const { return _cooldownTimer; }

    Engine::Event<> AttackEndEvent;

protected:
    bool _isAlly = false;
    float _attackDamage = 10;
    float _attackDistance = 1.5f;
    float _attackSpeed = 1;
    float _visionRadius = 0;

private:
    bool _isCooldown = false;
    float _cooldownTimer = 0;
    Engine::Ref<Engine::Transform> _trns;
};

}  // namespace MyNpc
