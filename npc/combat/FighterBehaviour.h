#pragma once
// A close fighter: between chasing and striking it stands in a combat stance, facing its target while its
// attack cools down. Its view is a FighterView.
#include "npc/combat/CombatBehaviour.h"

#include <utility>

class FighterBehaviour : public MyNpc::CombatBehaviour {
    ENGINE_BEHAVIOUR(FighterBehaviour, MyNpc::CombatBehaviour)
public:
    void OnStart() override;
    void OnDeath() override;
    /// Back on the navigation mesh first (the wand may have dropped it beside it), then as the base.
    void ResetBehaviour() override;
    /// True the first time only: a fighter without a FighterView is told once, not at every stance.
    bool TellMissingFighterView() { return !std::exchange(_toldMissingFighterView, true); }

private:
    bool _toldMissingFighterView = false;
};

class FighterBehaviourStateBase : public StateBase {
    ENGINE_BEHAVIOUR(FighterBehaviourStateBase, StateBase)
public:
    FighterBehaviour* Behaviour();

private:
    Engine::Ref<FighterBehaviour> _behaviour;
};

class IdleFBS : public FighterBehaviourStateBase {
    ENGINE_BEHAVIOUR(IdleFBS, FighterBehaviourStateBase)
public:
    void OnStart(StateController* controller) override;
    void OnFrame() override;
};

class CombatIdleFBS : public FighterBehaviourStateBase {
    ENGINE_BEHAVIOUR(CombatIdleFBS, FighterBehaviourStateBase)
public:
    void OnStart(StateController* controller) override;
    void OnFrame() override;
};

class ChasingFBS : public FighterBehaviourStateBase {
    ENGINE_BEHAVIOUR(ChasingFBS, FighterBehaviourStateBase)
public:
    void OnStart(StateController* controller) override;
    void OnFrame() override;
    void OnEnd() override;

private:
    Engine::Ref<Engine::Transform> _target;
};

class AttackFBS : public FighterBehaviourStateBase {
    ENGINE_BEHAVIOUR(AttackFBS, FighterBehaviourStateBase)
public:
    void OnStart(StateController* controller) override;
    void OnEnd() override;

private:
    void OnAttackEnd();
};

class DeathFBS : public FighterBehaviourStateBase {
    ENGINE_BEHAVIOUR(DeathFBS, FighterBehaviourStateBase)
public:
    void OnStart(StateController* controller) override;
};
