#pragma once
// Health of a character run by the third-person character kit: whole hit points, a death it handles itself
// (its listeners switch the AI off and play the fall).
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class KitHealth : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(KitHealth, Engine::Behaviour)
public:
    int Health() const { return _health; }
    int MaxHealth() const { return _maxHealth; }
    bool IsDead() const { return _dead; }

    /// Ignored when `damage` is not positive or the character is already dead. Health stops at 0; reaching
    /// it raises DiedEvent once.
    void ApplyDamage(int damage);
    /// Back to full health and alive.
    void Revive();

    /// (damage dealt, health left)
    Engine::Event<int, int> DamagedEvent;
    Engine::Event<> DiedEvent;

    void OnCreate() override { _health = _maxHealth; }

private:
    int _maxHealth = 100;
    int _health = 100;
    bool _dead = false;
};
