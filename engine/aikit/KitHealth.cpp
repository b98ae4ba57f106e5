/*
 * Takes whole-number damage down to zero and announces it, with a flag that keeps one death from
 * being raised twice before a revive.
 */
#include "engine/aikit/KitHealth.h"

#include "engine/core/ReflectImpl.h"

#include <algorithm>

ENGINE_REGISTER(Engine::AiKit::KitHealth) {
    using H = Engine::AiKit::KitHealth;
    t.Count("maxHealth", &H::_maxHealth);
    t.Method("ApplyDamage", &H::ApplyDamage).Method("Revive", &H::Revive);
}

namespace Engine::AiKit {

void KitHealth::ApplyDamage(int damage) {
    if (damage <= 0 || _dead) return;
    _health = std::max(0, _health - damage);
    // Listeners get the damage asked for, not the health lost: 999 on 100 reports 999 and 0.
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

}  // namespace Engine::AiKit
