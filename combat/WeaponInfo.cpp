/*
 * Binds the members of the two weapon assets to the names they are known by in reflection; there
 * is no other logic here.
 */
#include "combat/WeaponInfo.h"

#include "combat/ProjectileInfo.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(MyWeaponInfo) {
    t.Field("_projectileInfo", &MyWeaponInfo::_projectileInfo)
        .Field("_projectileImpulse", &MyWeaponInfo::_projectileImpulse)
        .Count("_attackShotsCount", &MyWeaponInfo::_attackShotsCount)
        .Field("_fireDelay", &MyWeaponInfo::_fireDelay)
        .Field("_attackDelay", &MyWeaponInfo::_attackDelay)
        .Field("_spread", &MyWeaponInfo::_spread);
}

// As above, the int member is registered with Count and the pointer with Field.
ENGINE_REGISTER(WeaponInfo) {
    t.Count("_inventoryIndex", &WeaponInfo::_inventoryIndex)
        .Field("_projectileInfo", &WeaponInfo::_projectileInfo);
}
