#pragma once
// A combat NPC's life: configured once from its kind, then idle, chase and attack cycles run by its states,
// until its health dies. The states act only through the NPC's Attack, Movement and View companions.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "npc/StateController.h"

class HealthController;
namespace Engine::Physics {
class Collider;
}

namespace MyNpc {

class Attack;
class CombatNpcInfo;
class Movement;
class View;

class CombatBehaviour : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(CombatBehaviour, Engine::Behaviour)
public:
    /// Raised once, at death.
    Engine::Event<> DeathEvent;
    /// Raised for every combat NPC that dies, after its own DeathEvent: the sandbox's registry of spawned
    /// objects listens here to forget the NPCs it placed.
    static inline Engine::Event<CombatBehaviour*> AnyDeathEvent;

    const CombatNpcInfo* Info() const { return _info; }
    bool IsInit() const { return _isInit; }
    float DeathDestroyDelay() const { return _deathDestroyDelay; }

    HealthController* Health();
    MyNpc::Movement* Movement();
    MyNpc::Attack* Attack();
    MyNpc::View* View();
    StateController* States();
    /// The collider on the NPC's own object; may be absent.
    Engine::Physics::Collider* MainCollider();

    /// Once: health, pace, stopping distance and attack from the kind; collider on; listens to the death.
    virtual void Init(const CombatNpcInfo* info);
    /// The wand took it: no state, nothing attacking or moving, the idle look.
    virtual void StopBehaviour();
    /// Back on the ground: idle again unless dead.
    virtual void ResetBehaviour();
    /// Enters the first state.
    void OnStart() override;
    virtual void OnDeath();

    void SendDeathEvent();
    /// Collider off, the object removed after the death delay.
    void DisableAndDestroy();

protected:
    /// The death steps, with the family's own death state.
    template <class DeathState>
    void Die() {
        UnsubscribeDeath();
        DisableAndDestroy();
        if (StateController* states = States()) states->SwitchState<DeathState>();
        SendDeathEvent();
        AnyDeathEvent.Raise(this);
    }

private:
    void UnsubscribeDeath();

    float _deathDestroyDelay = 5;
    const CombatNpcInfo* _info = nullptr;
    bool _isInit = false;

    Engine::Ref<HealthController> _health;
    Engine::Ref<MyNpc::Movement> _movement;
    Engine::Ref<MyNpc::Attack> _attack;
    Engine::Ref<MyNpc::View> _view;
    Engine::Ref<StateController> _states;
    Engine::Ref<Engine::Physics::Collider> _mainCollider;
};

/// Configures a CombatBehaviour placed in a scene with its kind when it is created.
class CombatBehaviourInitiation : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(CombatBehaviourInitiation, Engine::Behaviour)
public:
    CombatBehaviour* Behaviour();
    void OnCreate() override;

private:
    const CombatNpcInfo* _info = nullptr;
    Engine::Ref<CombatBehaviour> _behaviour;
};

class CombatBehaviourStateBase : public StateBase {
    ENGINE_BEHAVIOUR(CombatBehaviourStateBase, StateBase)
public:
    CombatBehaviour* Behaviour();

private:
    Engine::Ref<CombatBehaviour> _behaviour;
};

class IdleCBS : public CombatBehaviourStateBase {
    ENGINE_BEHAVIOUR(IdleCBS, CombatBehaviourStateBase)
public:
    void OnStart(StateController* controller) override;
    void OnFrame() override;
};

class ChasingCBS : public CombatBehaviourStateBase {
    ENGINE_BEHAVIOUR(ChasingCBS, CombatBehaviourStateBase)
public:
    void OnStart(StateController* controller) override;
    void OnFrame() override;
    void OnEnd() override;
    Engine::Transform* Target() const { return _target.Get(); }

private:
    Engine::Ref<Engine::Transform> _target;
};

class AttackCBS : public CombatBehaviourStateBase {
    ENGINE_BEHAVIOUR(AttackCBS, CombatBehaviourStateBase)
public:
    void OnStart(StateController* controller) override;

private:
    void OnAttackEnd();
};

class DeathCBS : public CombatBehaviourStateBase {
    ENGINE_BEHAVIOUR(DeathCBS, CombatBehaviourStateBase)
public:
    void OnStart(StateController* controller) override;
};

namespace CombatStates {
// Logic the fighter's states share with these.
/// The nearest enemy's transform, or null.
Engine::Transform* NearestTarget(CombatBehaviour& npc);
/// The target is within the attack distance by the NPC's movement (never with a static one).
bool IsInReach(CombatBehaviour& npc, const Engine::Transform& target);
bool IsReady(CombatBehaviour& npc);
/// Stores the nearest enemy as the chase target and heads for it; false when there is none.
bool HeadForNearest(CombatBehaviour& npc, Engine::Ref<Engine::Transform>& target);
/// The chase's first step: with no enemy left the state switches to `IdleState` and the tick ends.
template <class IdleState>
bool ChaseNearest(StateBase& state, CombatBehaviour& npc, Engine::Ref<Engine::Transform>& target) {
    if (HeadForNearest(npc, target)) return true;
    state.SwitchState<IdleState>();
    return false;
}
void EnterDeath(CombatBehaviour& npc);
}  // namespace CombatStates

}  // namespace MyNpc
