#pragma once
// A turret: it never moves; it waits for an enemy within its attack distance, turns toward it while it
// attacks, and falls silent at death.
#include "engine/core/Behaviour.h"
#include "npc/StateController.h"

class HealthController;
namespace MyCombat {
class CombatTarget;
}

namespace MyNpc {

class Attack;
class CombatNpcInfo;
class View;

class PassiveTurretBehaviour : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(PassiveTurretBehaviour, Engine::Behaviour)
public:
    /// Degrees per second the turret turns toward its target.
    static constexpr float TurnSpeed = 180;
    /// Seconds between death and removal.
    static constexpr float DeathDestroyDelay = 2;

    MyNpc::Attack* Attack();
    MyNpc::View* View();
    StateController* States();
    ::HealthController* HealthController();

    /// Once: health and attack from the kind, listening to the death.
    void Init();
    /// Init, then seeking.
    void OnStart() override;
    void OnDeath();

private:
    const CombatNpcInfo* _info = nullptr;
    bool _isInit = false;
    Engine::Ref<MyNpc::Attack> _attack;
    Engine::Ref<MyNpc::View> _view;
    Engine::Ref<StateController> _states;
    Engine::Ref<::HealthController> _healthController;
};

class PassiveTurretBehaviourStateBase : public StateBase {
    ENGINE_BEHAVIOUR(PassiveTurretBehaviourStateBase, StateBase)
public:
    PassiveTurretBehaviour* Behaviour();

private:
    Engine::Ref<PassiveTurretBehaviour> _behaviour;
};

class IdlePTBS : public PassiveTurretBehaviourStateBase {
    ENGINE_BEHAVIOUR(IdlePTBS, PassiveTurretBehaviourStateBase)
public:
    void OnStart(StateController* controller) override;
};

class SeekPTBS : public PassiveTurretBehaviourStateBase {
    ENGINE_BEHAVIOUR(SeekPTBS, PassiveTurretBehaviourStateBase)
public:
    void OnStart(StateController* controller) override;
    void OnFrame() override;
};

class AttackPTBS : public PassiveTurretBehaviourStateBase {
    ENGINE_BEHAVIOUR(AttackPTBS, PassiveTurretBehaviourStateBase)
public:
    void OnStart(StateController* controller) override;
    void OnFrame() override;
    void OnEnd() override;
    MyCombat::CombatTarget* Target() const { return _target.Get(); }

private:
    void OnAttackEnd();

    Engine::Ref<MyCombat::CombatTarget> _target;
};

}  // namespace MyNpc
