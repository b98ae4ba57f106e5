#pragma once
// The player's hand grenade: the kit's thrown grenade whose explosion also deals its projectile data's
// damage by the game's blast rules (once per damage handler in its radius, never to the player, setting
// off the barrels, tanks and targets it reaches).
#include "combat/ProjectileInfo.h"
#include "engine/weaponkit/Grenade.h"

class FragGrenade : public Engine::Kit::Grenade {
    ENGINE_BEHAVIOUR(FragGrenade, Engine::Kit::Grenade)
public:
    const ProjectileInfo* Info() const { return _projectileInfo; }

protected:
    void OnExplode(const Engine::Vector3& position) override;

private:
    const ProjectileInfo* _projectileInfo = nullptr;
};
