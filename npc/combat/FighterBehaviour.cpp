/*
 * Drives a close fighter through idle, chase, combat stance, attack and death. The two idle states
 * and the chase look up the nearest enemy again on each frame and pick the next state from its
 * distance, while the attack state waits for an event instead. The stance is the hub: a chase that
 * gets in reach and a finished attack both lead there, and it alone starts the next attack. States
 * reach the NPC's parts through the cached behaviour.
 */
#include "npc/combat/FighterBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/navigation/behaviours/NavMeshAgent.h"
#include "npc/combat/Attack.h"
#include "npc/combat/Movement.h"
#include "npc/views/FighterView.h"

ENGINE_REGISTER(FighterBehaviour) {}
ENGINE_REGISTER(FighterBehaviourStateBase) {}
ENGINE_REGISTER(IdleFBS) {}
ENGINE_REGISTER(CombatIdleFBS) {}
ENGINE_REGISTER(ChasingFBS) {}
ENGINE_REGISTER(AttackFBS) {}
ENGINE_REGISTER(DeathFBS) {}

namespace Shared = MyNpc::CombatStates;

void FighterBehaviour::OnStart() {
    if (StateController* states = States()) states->SwitchState<IdleFBS>();
}

// The shared death steps request the switch to DeathFBS before they raise the death events.
void FighterBehaviour::OnDeath() {
    Die<DeathFBS>();
}

void FighterBehaviour::ResetBehaviour() {
    // The warp comes before the base reset, so the fighter is on the mesh before it goes idle. If
    // no mesh point is found it stays where it is and is still reset.
    if (auto point = Engine::Navigation::NavMeshAgent::SamplePosition(GetTransform().Position()))
        if (MyNpc::Movement* movement = Movement()) movement->Warp(point->position);
    CombatBehaviour::ResetBehaviour();
}

FighterBehaviour* FighterBehaviourStateBase::Behaviour() {
    if (!_behaviour) _behaviour = GetBehaviour<FighterBehaviour>();
    return _behaviour.Get();
}

void IdleFBS::OnStart(StateController* controller) {
    FighterBehaviourStateBase::OnStart(controller);
    FighterBehaviour* npc = Behaviour();
    if (!npc) return;
    if (MyNpc::Movement* movement = npc->Movement()) movement->Stop();
    if (MyNpc::View* view = npc->View()) view->Idle();
}

void IdleFBS::OnFrame() {
    FighterBehaviour* npc = Behaviour();
    Engine::Transform* target = npc ? Shared::NearestTarget(*npc) : nullptr;
    if (!target) return;
    // An enemy already in reach leads straight to the stance, without a chase in between.
    if (Shared::IsInReach(*npc, *target))
        SwitchState<CombatIdleFBS>();
    else
        SwitchState<ChasingFBS>();
}

void CombatIdleFBS::OnStart(StateController* controller) {
    FighterBehaviourStateBase::OnStart(controller);
    FighterBehaviour* npc = Behaviour();
    if (!npc) return;
    if (MyNpc::Movement* movement = npc->Movement()) movement->Stop();
    // The cast also gives null for a null view, so a missing view and one of another kind both end
    // in the error branch.
    if (auto* view = dynamic_cast<MyNpc::FighterView*>(npc->View()))
        view->CombatIdle();
    else if (npc->TellMissingFighterView())
        Engine::Log::Error(
            "FighterBehaviour on \"{}\" has no MyNpc::FighterView; its combat stance is not shown",
            npc->GetGameObject().Path());
}

void CombatIdleFBS::OnFrame() {
    FighterBehaviour* npc = Behaviour();
    if (!npc) return;
    Engine::Transform* target = Shared::NearestTarget(*npc);
    if (!target) {
        SwitchState<IdleFBS>();
    } else if (!Shared::IsInReach(*npc, *target)) {
        // With an attack distance of 1.5, an enemy 2 away is chased; one 1.2 away is faced until
        // the attack is ready, then struck.
        SwitchState<ChasingFBS>();
    } else if (!Shared::IsReady(*npc)) {
        if (MyNpc::Movement* movement = npc->Movement()) movement->RotateTo(target->Position());
    } else {
        SwitchState<AttackFBS>();
    }
}

void ChasingFBS::OnStart(StateController* controller) {
    FighterBehaviourStateBase::OnStart(controller);
    if (FighterBehaviour* npc = Behaviour())
        if (MyNpc::View* view = npc->View()) view->Move();
}

void ChasingFBS::OnFrame() {
    FighterBehaviour* npc = Behaviour();
    // A false result means the switch to IdleFBS was already made, so the tick must stop here;
    // after true, `_target` is set and can be dereferenced below.
    if (!npc || !Shared::ChaseNearest<IdleFBS>(*this, *npc, _target)) return;
    if (Shared::IsInReach(*npc, *_target.Get())) SwitchState<CombatIdleFBS>();
}

void ChasingFBS::OnEnd() {
    FighterBehaviourStateBase::OnEnd();
    if (FighterBehaviour* npc = Behaviour())
        if (MyNpc::Movement* movement = npc->Movement()) movement->Stop();
}

void AttackFBS::OnStart(StateController* controller) {
    FighterBehaviourStateBase::OnStart(controller);
    FighterBehaviour* npc = Behaviour();
    if (!npc) return;
    if (MyNpc::View* view = npc->View()) view->Attack();
    MyNpc::Attack* attack = npc->Attack();
    if (!attack) return;
    // Subscribed before the attack starts, so an end raised during the call is heard too.
    attack->AttackEndEvent.Subscribe<&AttackFBS::OnAttackEnd>(this);
    attack->AttackNearestTarget();
}

// Pairs with the subscription in OnStart; without it, repeated attacks would pile up handlers.
void AttackFBS::OnEnd() {
    FighterBehaviourStateBase::OnEnd();
    if (FighterBehaviour* npc = Behaviour())
        if (MyNpc::Attack* attack = npc->Attack())
            attack->AttackEndEvent.Unsubscribe<&AttackFBS::OnAttackEnd>(this);
}

void AttackFBS::OnAttackEnd() {
    SwitchState<CombatIdleFBS>();
}

void DeathFBS::OnStart(StateController* controller) {
    FighterBehaviourStateBase::OnStart(controller);
    if (FighterBehaviour* npc = Behaviour()) Shared::EnterDeath(*npc);
}
