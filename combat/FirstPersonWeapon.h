#pragma once
// The player's first-person gun: the kit's weapon linked to its WeaponInfo, which names the inventory slot
// and the projectile data every shot's projectiles carry.
#include "engine/weaponkit/Weapon.h"

class WeaponInfo;

class FirstPersonWeapon : public Engine::Kit::Weapon {
    ENGINE_BEHAVIOUR(FirstPersonWeapon, Engine::Kit::Weapon)
public:
    const WeaponInfo* Info() const { return _weaponInfo; }

protected:
    /// Gives the projectile its damage data and start speed through its IProjectile.
    void OnProjectileCreated(Engine::GameObject* projectile, float impulse) override;

private:
    const WeaponInfo* _weaponInfo = nullptr;
    bool _toldNoInfo = false;
};
