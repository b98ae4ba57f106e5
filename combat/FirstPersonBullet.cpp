/*
 * Carries the weapon's projectile data through the flight and spends it at the impact. Init stores
 * the data and launches the bullet; OnImpact marks what was struck as shot, then deals the damage
 * as the player's.
 */
#include "combat/FirstPersonBullet.h"

#include "combat/Blast.h"
#include "combat/HealthController.h"
#include "combat/PlayerHits.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/physics/behaviours/Collider.h"

ENGINE_REGISTER(FirstPersonBullet) {
    t.Field("_projectileInfo", &FirstPersonBullet::_projectileInfo);
}

void FirstPersonBullet::Init(const ProjectileInfo* projectileInfo, float impulse) {
    Launch(impulse);
    _projectileInfo = projectileInfo;
}

void FirstPersonBullet::OnImpact(const Engine::Physics::Collision& collision) {
    Engine::Physics::Collider* other = collision.collider.Get();
    if (!other) return;
    // Shooting targets fall, barrels blow and gas tanks start venting when shot.
    MyCombat::MarkHit(other->GetGameObject(), MyCombat::HitBy::Shot);
    // Without data the mark above still stands; only the damage is left out.
    if (!_projectileInfo) return;
    if (DamageHandler* handler = other->GetGameObject().GetBehaviour<DamageHandler>())
        MyCombat::DealPlayerDamage(*handler, _projectileInfo->Damage());
}
