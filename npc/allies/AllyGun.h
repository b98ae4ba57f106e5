#pragma once
// An armed ally's trigger finger: the kit's brain fires at a point, the NPC gun bursts at a marker that
// follows the latest point asked for.
#include "engine/aikit/AiInterfaces.h"
#include "engine/core/Behaviour.h"

namespace MyWeapon {
class Weapon;
}

namespace MyNpc {

class AllyGun : public Engine::Behaviour, public Engine::AiKit::IShooter {
    ENGINE_BEHAVIOUR(AllyGun, Engine::Behaviour)
public:
    void FireAt(const Engine::Vector3& point) override;
    bool IsBusy() const override;
    void StopFiring() override;
    void OnDestroy() override;

    /// The authored gun, else the first one below the ally.
    MyWeapon::Weapon* Gun();

private:
    Engine::Ref<MyWeapon::Weapon> _weapon;
    Engine::Ref<Engine::GameObject> _marker;  // a root object of its own: the ally turning never swings it
    bool _reportedNoGun = false;
};

}  // namespace MyNpc
