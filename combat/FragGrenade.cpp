/*
 * Adds the game's blast to the kit grenade's explosion, using the grenade's own radius and the
 * projectile data's damage.
 */
#include "combat/FragGrenade.h"

#include "combat/Blast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(FragGrenade) {
    t.Field("_projectileInfo", &FragGrenade::_projectileInfo);
}

void FragGrenade::OnExplode(const Engine::Vector3& position) {
    if (!_projectileInfo) {
        Engine::Log::Error("FragGrenade on \"{}\" has no _projectileInfo; its explosion deals no damage",
                           GetGameObject().Path());
        // Zero damage still runs the blast, which also deals with barrels and tanks.
        MyCombat::Blast(position, ExplosionRadius(), 0);
        return;
    }
    MyCombat::Blast(position, ExplosionRadius(), _projectileInfo->Damage());
}
