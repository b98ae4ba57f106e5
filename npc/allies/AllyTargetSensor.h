#pragma once
// What an armed ally fights: the nearest living combat participant of the other side, from the registry.
#include "engine/aikit/AiInterfaces.h"
#include "engine/core/Behaviour.h"

namespace MyCombat {
class CombatTarget;
}

namespace MyNpc {

class AllyTargetSensor : public Engine::Behaviour, public Engine::AiKit::ITargetSensor {
    ENGINE_BEHAVIOUR(AllyTargetSensor, Engine::Behaviour)
public:
    std::optional<Engine::AiKit::SensedTarget> FindNearestHostile(const Engine::Vector3& from) override;
    bool IsAlive(const Engine::AiKit::SensedTarget& target) override;

private:
    /// The side it fights: the other one of its own combat target (looked up on first use).
    bool HostileSide();

    Engine::Ref<MyCombat::CombatTarget> _self;
    float _bodyAimHeight = 1;  // a target without an aim point is shot this high above its feet
};

}  // namespace MyNpc
