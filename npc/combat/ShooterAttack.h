#pragma once
// A gunner's attack: the gun fires its burst at the nearest enemy and the attack ends when the burst does.
// The gun's own burst and rest are the cool-down; the projectiles deal the damage.
#include "engine/physics/Layers.h"
#include "npc/combat/Attack.h"

namespace MyWeapon {
class Weapon;
}

namespace MyNpc {

class ShooterAttack : public Attack {
    ENGINE_BEHAVIOUR(ShooterAttack, Attack)
public:
    MyWeapon::Weapon* Weapon() const { return _weapon.Get(); }

    /// Firing or resting; a gunner without a gun never gets ready.
    bool IsCooldown() const override;
    using Attack::Init;
    /// Once: listens to the end of the gun's bursts.
    void Init();
    MyCombat::CombatTarget* AttackNearestTarget() override;
    /// In range, alive and in sight of the eyes: the first thing the ray meets is the aim itself.
    bool CanAttackTarget(MyCombat::CombatTarget* combatTarget) override;
    /// Cuts the burst short; the gun then rests. No end event.
    void ForceStop() override;
    void OnAttackEnd() override;
    void OnFrame() override {}
    void OnStart() override;

private:
    static Engine::Transform* AimOf(MyCombat::CombatTarget& target);

    Engine::Ref<MyWeapon::Weapon> _weapon;
    Engine::Ref<Engine::Transform> _eyesTransform;
    Engine::Physics::LayerMask _visionObstaclesMask = Engine::Physics::AllLayers;
    bool _isInit = false;
};

}  // namespace MyNpc
