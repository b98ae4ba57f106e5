#pragma once
// The player's bullet: the kit's swept bullet that also carries its weapon's projectile data and damages
// what it hits (when that takes damage), once per collision, as damage the player dealt
// (combat/PlayerHits.h).
#include "combat/ProjectileInfo.h"
#include "engine/weaponkit/Projectile.h"

class FirstPersonBullet : public Engine::Kit::Projectile, public IProjectile {
    ENGINE_BEHAVIOUR(FirstPersonBullet, Engine::Kit::Projectile)
public:
    /// Flies along its forward direction at `impulse` and keeps `projectileInfo` for the hit.
    void Init(const ProjectileInfo* projectileInfo, float impulse) override;
    const ProjectileInfo* Info() const { return _projectileInfo; }

protected:
    void OnImpact(const Engine::Physics::Collision& collision) override;

private:
    const ProjectileInfo* _projectileInfo = nullptr;
};
