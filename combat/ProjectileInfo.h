#pragma once
// The projectile data weapons share: the damage of one hit and, for NPC guns, the projectile object they
// fire. First-person weapons use only the damage; their projectile object is the weapon kit's own.
#include "engine/core/DataAsset.h"

namespace Engine {
class Template;
}

class ProjectileInfo : public Engine::DataAsset {
    ENGINE_DATA_ASSET(ProjectileInfo, Engine::DataAsset)
public:
    float Damage() const { return _damage; }
    /// The projectile an NPC gun creates per shot (carries a MyProjectile); null when none is authored.
    Engine::Template* ProjectileTemplate() const { return _projectileTemplate; }

private:
    float _damage = 0;
    Engine::Template* _projectileTemplate = nullptr;
};

/// A projectile that takes its damage and start speed from the weapon that created it.
class IProjectile {
public:
    virtual ~IProjectile() = default;
    virtual void Init(const ProjectileInfo* projectileInfo, float impulse) = 0;
};
