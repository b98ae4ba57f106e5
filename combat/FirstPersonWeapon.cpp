/*
 * Hands each newly created projectile its damage data and start impulse through IProjectile, or
 * leaves the launch to the kit when the projectile has no such behaviour.
 */
#include "combat/FirstPersonWeapon.h"

#include "combat/ProjectileInfo.h"
#include "combat/WeaponInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(FirstPersonWeapon) {
    t.Field("_weaponInfo", &FirstPersonWeapon::_weaponInfo);
}

void FirstPersonWeapon::OnProjectileCreated(Engine::GameObject* projectile, float impulse) {
    IProjectile* target = nullptr;
    for (size_t i = 0; i < projectile->BehaviourCount() && !target; ++i)
        target = dynamic_cast<IProjectile*>(projectile->BehaviourAt(i));
    if (!target) {
        // Not one of ours: it still flies as the kit launches it.
        Engine::Kit::Weapon::OnProjectileCreated(projectile, impulse);
        return;
    }
    // Told once per weapon, not at every shot.
    if (!_weaponInfo && !_toldNoInfo) {
        Engine::Log::Error("FirstPersonWeapon on \"{}\" has no _weaponInfo; its projectiles deal no damage",
                           GetGameObject().Path());
        _toldNoInfo = true;
    }
    // Init runs even without data, because it is also what launches the projectile.
    target->Init(_weaponInfo ? _weaponInfo->Projectile() : nullptr, impulse);
}
