#include "combat/FirstPersonBullet.h"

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
    const Engine::Physics::Collider* other = collision.collider.Get();
    if (!other || !_projectileInfo) return;
    if (DamageHandler* handler = other->GetGameObject().GetBehaviour<DamageHandler>())
        MyCombat::DealPlayerDamage(*handler, _projectileInfo->Damage());
}
