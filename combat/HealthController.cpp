/*
 * Keeps hit points and tells listeners when they change. Damage enters through the DamageHandler
 * on the struck object, which passes it to its health; when the points run out, Die sets the flag
 * and raises DeathEvent, which DestroyOnDeath answers by scheduling its object's removal. Points
 * are written before the events go out, so listeners read the new values.
 */
#include "combat/HealthController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"

#include <algorithm>

ENGINE_REGISTER(HealthController) {
    t.Field("_initSelf", &HealthController::_initSelf).Field("_startHp", &HealthController::_startHp);
    t.Method("TakeDamage", &HealthController::TakeDamage)
        .Method("Heal", &HealthController::Heal)
        .Method("Kill", &HealthController::Kill)
        .Method("Reset", &HealthController::Reset);
}
ENGINE_REGISTER(DamageHandler) {
    t.Field("_customHealthController", &DamageHandler::_customHealthController);
    t.Method("TakeDamage", &DamageHandler::TakeDamage);
}
ENGINE_REGISTER(DestroyOnDeath) {
    t.Field("_delay", &DestroyOnDeath::_delay).Field("_health", &DestroyOnDeath::_health);
}

void HealthController::OnStart() {
    // Otherwise the owner has to call Init: with both values still at 0, the first positive damage
    // would kill.
    if (!_initSelf) return;
    IsDeath = false;
    MaxHp = Hp = static_cast<float>(_startHp);
    HealthChangedEvent.Raise(Hp, MaxHp);
}

void HealthController::Init(float maxHp) {
    MaxHp = Hp = maxHp;
    IsDeath = false;
    HealthChangedEvent.Raise(maxHp, maxHp);
}

void HealthController::Die() {
    if (IsDeath) return;
    // Set before the event, so a listener that hurts or kills it again changes nothing.
    IsDeath = true;
    DeathEvent.Raise();
}

void HealthController::TakeDamage(float damage) {
    if (damage <= 0 || IsDeath) return;
    Hp -= damage;
    // With 10 points left, 25 damage reports -15 here, ahead of the death event.
    HealthChangedEvent.Raise(Hp, MaxHp);
    if (Hp <= 0) Die();  // a change listener may have killed it already: Die raises at most once
}

void HealthController::Heal(float healAmount) {
    if (healAmount <= 0) return;
    // 80 of 100 healed by 50 stops at 100. IsDeath is not touched, so healing does not revive.
    Hp = std::min(Hp + healAmount, MaxHp);
    HealthChangedEvent.Raise(Hp, MaxHp);
}

void HealthController::SetMaxHp(float newMaxHp) {
    if (MaxHp == 0) {
        // No ratio to keep: start full at the new maximum instead of dividing by zero.
        Engine::Log::Warning("HealthController on \"{}\": SetMaxHp before any maximum was set",
                             GetGameObject().Name());
        Hp = newMaxHp;
    } else {
        // Needs the old maximum, so MaxHp is written afterwards: 50 of 100 becomes 100 of 200.
        Hp = Hp / MaxHp * newMaxHp;
    }
    MaxHp = newMaxHp;
    HealthChangedEvent.Raise(Hp, MaxHp);
}

void HealthController::Kill() {
    Hp = 0;
    HealthChangedEvent.Raise(0, MaxHp);
    Die();
}

void HealthController::OnDeath() {
    Die();
}

void HealthController::Reset() {
    IsDeath = false;
    Hp = MaxHp;
    ResetEvent.Raise();
    HealthChangedEvent.Raise(Hp, MaxHp);
}

HealthController* DamageHandler::Health() {
    if (!_health)
        _health = _customHealthController ? _customHealthController : GetBehaviour<HealthController>();
    return _health.Get();
}

void DamageHandler::TakeDamage(float damage) {
    // Without a health the damage is dropped silently.
    if (HealthController* h = Health()) h->TakeDamage(damage);
}

void DestroyOnDeath::OnStart() {
    if (!_health) _health = GetBehaviour<HealthController>();
    if (HealthController* h = _health.Get()) h->DeathEvent.Subscribe<&DestroyOnDeath::HandleDeath>(this);
}

void DestroyOnDeath::HandleDeath() {
    Engine::World::Current()->Destroy(&GetGameObject(), _delay);
}
