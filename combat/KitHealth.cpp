/*
 * Takes whole points off down to a floor of 0 and reports the damage before the death it causes.
 */
#include "combat/KitHealth.h"

#include "engine/core/ReflectImpl.h"

#include <algorithm>

ENGINE_REGISTER(KitHealth) {
    t.Field("maxHealth", &KitHealth::_maxHealth);
    t.Method("ApplyDamage", &KitHealth::ApplyDamage).Method("Revive", &KitHealth::Revive);
}

void KitHealth::ApplyDamage(int damage) {
    if (damage <= 0 || _dead) return;
    _health = std::max(0, _health - damage);
    // Carries the full damage, not the points lost: 30 against 10 left raises (30, 0).
    DamagedEvent.Raise(damage, _health);
    if (_health == 0 && !_dead) {  // a damage listener may have revived or killed it meanwhile
        _dead = true;
        DiedEvent.Raise();
    }
}

void KitHealth::Revive() {
    _dead = false;
    _health = _maxHealth;
}
