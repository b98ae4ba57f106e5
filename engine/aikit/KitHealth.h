#pragma once
// Health of a character run by the kit: whole hit points and a death it handles itself (the character's
// body falls, its brain stops). Game code with its own health deals it a killing blow to hand a death over.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace Engine::AiKit {

class KitHealth : public Behaviour {
    ENGINE_BEHAVIOUR(KitHealth, Behaviour)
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
    Event<int, int> DamagedEvent;
    Event<> DiedEvent;

    void OnCreate() override { _health = _maxHealth; }

private:
    int _maxHealth = 100;
    int _health = 100;
    bool _dead = false;
};

}  // namespace Engine::AiKit
