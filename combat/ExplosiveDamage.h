#pragma once
// The damage of an explosive world object (a barrel, a gas tank): when the kit's explosive on the same
// object blows up, everything damageable in its blast takes `_damage` once, never the player, and the
// barrels and tanks it reaches go off too.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine::Kit {
class Explosive;
}

class ExplosiveDamage : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(ExplosiveDamage, Engine::Behaviour)
public:
    void OnEnable() override;
    void OnDisable() override;
    void HandleExploded(Engine::Vector3 centre, float radius);
    float Damage() const { return _damage; }

private:
    float _damage = 60;
    Engine::Ref<Engine::Kit::Explosive> _explosive;
};
