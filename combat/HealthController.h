#pragma once
// Health of everything that can be hurt, and the entry point hits go through.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class HealthController : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(HealthController, Engine::Behaviour)
public:
    float MaxHp = 0;
    float Hp = 0;  // not clamped at 0 by damage: it may go negative
    bool IsDeath = false;

    /// (current hp, max hp)
    Engine::Event<float, float> HealthChangedEvent;
    /// Raised on revival.
    Engine::Event<> ResetEvent;
    /// Raised once per death.
    Engine::Event<> DeathEvent;

    void OnStart() override;
    void Init(float maxHp);
    void TakeDamage(float damage);
    void Heal(float healAmount);
    /// Keeps the health ratio.
    void SetMaxHp(float newMaxHp);
    void Kill();
    void OnDeath();
    void Reset();
    void OnHealthChanged() { HealthChangedEvent.Raise(Hp, MaxHp); }

private:
    void Die();

    bool _initSelf = false;
    int _startHp = 0;
};

/// Sits on the object with the hit collider and forwards damage to the health it belongs to.
class DamageHandler : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(DamageHandler, Engine::Behaviour)
public:
    /// The resolved target: the custom one if set, else the health on this object; cached on first use.
    HealthController* Health();
    bool IsActive() {
        HealthController* h = Health();
        return h && !h->IsDeath;
    }
    void TakeDamage(float damage);
    /// Takes effect only before the target is first resolved.
    void SetCustomHealthController(HealthController* health) { _customHealthController = health; }

private:
    Engine::Ref<HealthController> _customHealthController;
    Engine::Ref<HealthController> _health;
};

/// Destroys its object a while after its health dies.
class DestroyOnDeath : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(DestroyOnDeath, Engine::Behaviour)
public:
    void OnStart() override;

private:
    void HandleDeath();

    float _delay = 0;
    Engine::Ref<HealthController> _health;
};
