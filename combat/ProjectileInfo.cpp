/*
 * Registers the projectile data's damage and template under their field names.
 */
#include "combat/ProjectileInfo.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(ProjectileInfo) {
    t.Field("_damage", &ProjectileInfo::_damage)
        .Field("_projectileTemplate", &ProjectileInfo::_projectileTemplate);
}
