/*
 * Turns the kit explosive's Exploded event into a blast with the authored damage. It listens from
 * enable to disable, and the explosive found on the first enable is kept for later ones.
 */
#include "combat/ExplosiveDamage.h"

#include "combat/Blast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/weaponkit/world/Explosive.h"

ENGINE_REGISTER(ExplosiveDamage) {
    t.Field("_damage", &ExplosiveDamage::_damage);
}

void ExplosiveDamage::OnEnable() {
    if (!_explosive) _explosive = GetBehaviour<Engine::Kit::Explosive>();
    if (!_explosive) {
        Engine::Log::Error(
            "ExplosiveDamage on \"{}\" has no Engine::Kit::Explosive beside it; it deals no damage",
            GetGameObject().Path());
        return;
    }
    _explosive->Exploded.Subscribe<&ExplosiveDamage::HandleExploded>(this);
}

void ExplosiveDamage::OnDisable() {
    // With no explosive found nothing was subscribed, so there is nothing to undo.
    if (_explosive) _explosive->Exploded.Unsubscribe<&ExplosiveDamage::HandleExploded>(this);
}

void ExplosiveDamage::HandleExploded(Engine::Vector3 centre, float radius) {
    MyCombat::Blast(centre, radius, _damage);
}
