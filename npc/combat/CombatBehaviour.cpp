/*
 * Drives a combat NPC from set-up to removal. Init copies the numbers of a CombatNpcInfo into the
 * health, movement and attack parts and listens for death. From then on the states decide: idle
 * looks for the nearest enemy, chasing closes in, attacking waits for the end event and returns to
 * idle, and the death state shuts the parts down. The states find the CombatBehaviour on their own
 * object and work through its accessors, which may return null, so each part is tested before use.
 */
#include "npc/combat/CombatBehaviour.h"

#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/Collider.h"
#include "npc/combat/Attack.h"
#include "npc/combat/CombatNpcInfo.h"
#include "npc/combat/Movement.h"
#include "npc/views/View.h"

ENGINE_REGISTER(MyNpc::CombatBehaviour) {
    using MyNpc::CombatBehaviour;
    t.Field("_deathDestroyDelay", &CombatBehaviour::_deathDestroyDelay);
    t.Method("StopBehaviour", &CombatBehaviour::StopBehaviour)
        .Method("ResetBehaviour", &CombatBehaviour::ResetBehaviour)
        .Method("SendDeathEvent", &CombatBehaviour::SendDeathEvent);
}
ENGINE_REGISTER(MyNpc::CombatBehaviourInitiation) {
    t.Field("_info", &MyNpc::CombatBehaviourInitiation::_info)
        .Field("_behaviour", &MyNpc::CombatBehaviourInitiation::_behaviour);
}
ENGINE_REGISTER(MyNpc::CombatBehaviourStateBase) {}
ENGINE_REGISTER(MyNpc::IdleCBS) {}
ENGINE_REGISTER(MyNpc::ChasingCBS) {}
ENGINE_REGISTER(MyNpc::AttackCBS) {}
ENGINE_REGISTER(MyNpc::DeathCBS) {}

// AnyDeathEvent belongs to the class and not to one NPC, so it has to be cleared for each world,
// or listeners from the last one would stay on it.
[[maybe_unused]] const bool kCombatDeathResetWithEachWorld =
    Engine::ResetWithEachWorld([] { MyNpc::CombatBehaviour::AnyDeathEvent.Clear(); });

namespace MyNpc {

// ------------------------------------------------------------------------------------------- behaviour

HealthController* CombatBehaviour::Health() {
    // The accessors look a part up on first use and keep it; while none is found, each call
    // searches again.
    if (!_health) _health = GetBehaviour<HealthController>();
    return _health.Get();
}
Movement* CombatBehaviour::Movement() {
    // Inside the class the plain name Movement means this method, so the type needs its namespace.
    // The same goes for Attack and View.
    if (!_movement) _movement = GetBehaviour<MyNpc::Movement>();
    return _movement.Get();
}
Attack* CombatBehaviour::Attack() {
    if (!_attack) _attack = GetBehaviour<MyNpc::Attack>();
    return _attack.Get();
}
View* CombatBehaviour::View() {
    if (!_view) _view = GetBehaviour<MyNpc::View>();
    return _view.Get();
}
StateController* CombatBehaviour::States() {
    if (!_states) _states = GetBehaviour<StateController>();
    return _states.Get();
}
Engine::Physics::Collider* CombatBehaviour::MainCollider() {
    if (!_mainCollider) _mainCollider = GetBehaviour<Engine::Physics::Collider>();
    return _mainCollider.Get();
}

void CombatBehaviour::Init(const CombatNpcInfo* info) {
    // A repeated Init changes nothing. A call with a null info does not set the flag, so a later
    // call with a real one still works.
    if (_isInit) return;
    if (!info) {
        Engine::Log::Error("MyNpc::CombatBehaviour on \"{}\": Init without an NPC kind",
                           GetGameObject().Path());
        return;
    }
    _isInit = true;
    _info = info;
    // Health is set to the kind's maximum before the death subscription below is made.
    if (HealthController* health = Health()) health->Init(info->MaxHp());
    // With an attack distance of 2 the agent stops at 1.8, while IsInReach tests against the full
    // 2, which leaves a margin for small moves of the target.
    if (MyNpc::Movement* movement = Movement()) {
        movement->SetSpeed(info->MoveSpeed());
        // The agent halts inside the attack range, not on its edge.
        movement->SetStopDistance(info->AttackDistance() * 0.9f);
    }
    if (MyNpc::Attack* attack = Attack())
        attack->Init(info->Damage(), info->AttackSpeed(), info->AttackDistance());
    if (Engine::Physics::Collider* collider = MainCollider()) collider->SetEnabled(true);
    // The guard at the top keeps this from being subscribed twice.
    if (HealthController* health = Health()) health->DeathEvent.Subscribe<&CombatBehaviour::OnDeath>(this);
}

void CombatBehaviour::OnStart() {
    // ResetBehaviour comes through here as well; if the NPC is already idle, the switch does
    // nothing.
    if (StateController* states = States()) states->SwitchState<IdleCBS>();
}

void CombatBehaviour::StopBehaviour() {
    // Removal by force skips the state's OnEnd, so the movement is stopped by hand below.
    if (StateController* states = States()) states->ForceRemoveCurrentState();
    if (MyNpc::Attack* attack = Attack()) attack->ForceStop();
    if (MyNpc::Movement* movement = Movement()) {
        movement->Stop();
        movement->Disable();
    }
    if (MyNpc::View* view = View()) view->Idle();
}

void CombatBehaviour::ResetBehaviour() {
    HealthController* health = Health();
    // A dead NPC is not sent back to idle; one without a HealthController counts as living.
    if (health && health->IsDeath) return;
    OnStart();
}

void CombatBehaviour::OnDeath() {
    Die<DeathCBS>();
}

void CombatBehaviour::UnsubscribeDeath() {
    // The counterpart of the subscription made at the end of Init.
    if (HealthController* health = Health()) health->DeathEvent.Unsubscribe<&CombatBehaviour::OnDeath>(this);
}

void CombatBehaviour::SendDeathEvent() {
    DeathEvent.Raise();
}

void CombatBehaviour::DisableAndDestroy() {
    // The collider goes at once, while the object itself stays for _deathDestroyDelay.
    if (Engine::Physics::Collider* collider = MainCollider()) collider->SetEnabled(false);
    Engine::Destroy(&GetGameObject(), _deathDestroyDelay);
}

// ------------------------------------------------------------------------------------------ initiation

CombatBehaviour* CombatBehaviourInitiation::Behaviour() {
    if (!_behaviour) _behaviour = GetBehaviour<CombatBehaviour>();
    return _behaviour.Get();
}

void CombatBehaviourInitiation::OnCreate() {
    // An NPC without an authored kind is reported by Init.
    if (CombatBehaviour* npc = Behaviour()) npc->Init(_info);
}

// ---------------------------------------------------------------------------------------------- states

CombatBehaviour* CombatBehaviourStateBase::Behaviour() {
    if (!_behaviour) _behaviour = GetBehaviour<CombatBehaviour>();
    return _behaviour.Get();
}

namespace CombatStates {

Engine::Transform* NearestTarget(CombatBehaviour& npc) {
    MyNpc::Attack* attack = npc.Attack();
    // Null stands both for an NPC without an Attack and for no enemy found, and callers treat the
    // two alike.
    MyCombat::CombatTarget* target = attack ? attack->GetNearestTarget() : nullptr;
    return target ? &target->TargetTransform() : nullptr;
}

bool IsInReach(CombatBehaviour& npc, const Engine::Transform& target) {
    MyNpc::Movement* movement = npc.Movement();
    MyNpc::Attack* attack = npc.Attack();
    // Movement measures the distance here, with the attack's range as the limit; without either
    // part nothing is in reach.
    return movement && attack && movement->IsTargetReached(target.Position(), attack->AttackDistance());
}

bool IsReady(CombatBehaviour& npc) {
    MyNpc::Attack* attack = npc.Attack();
    // Without an Attack the NPC is never ready, so it cannot enter the attack state from idle or
    // chasing.
    return attack && !attack->IsCooldown();
}

bool HeadForNearest(CombatBehaviour& npc, Engine::Ref<Engine::Transform>& target) {
    Engine::Transform* nearest = NearestTarget(npc);
    // When no enemy is found, the caller's target and the movement's goal keep their old values.
    if (!nearest) return false;
    target = nearest;
    if (MyNpc::Movement* movement = npc.Movement()) movement->SetTarget(nearest->Position());
    return true;
}

void EnterDeath(CombatBehaviour& npc) {
    // ForceStop raises the attack's end event, so its listeners run before the death view is
    // shown.
    if (MyNpc::Attack* attack = npc.Attack()) attack->ForceStop();
    if (MyNpc::View* view = npc.View()) view->Die();
    if (MyNpc::Movement* movement = npc.Movement()) {
        movement->Stop();
        movement->Disable();
    }
}

}  // namespace CombatStates

void IdleCBS::OnStart(StateController* controller) {
    CombatBehaviourStateBase::OnStart(controller);
    CombatBehaviour* npc = Behaviour();
    if (!npc) return;
    // Halts the agent, so an NPC that waits for its cool-down stands still.
    if (MyNpc::Movement* movement = npc->Movement()) movement->Stop();
    if (MyNpc::View* view = npc->View()) view->Idle();
}

void IdleCBS::OnFrame() {
    CombatBehaviour* npc = Behaviour();
    Engine::Transform* target = npc ? CombatStates::NearestTarget(*npc) : nullptr;
    if (!target) return;
    // With an attack distance of 2, an enemy 5 away is chased even during the cool-down. One at
    // 1.5 is attacked if the attack is ready; otherwise the NPC stays idle and asks again next
    // frame.
    if (!CombatStates::IsInReach(*npc, *target))
        SwitchState<ChasingCBS>();
    else if (CombatStates::IsReady(*npc))
        SwitchState<AttackCBS>();
}

void ChasingCBS::OnStart(StateController* controller) {
    CombatBehaviourStateBase::OnStart(controller);
    if (CombatBehaviour* npc = Behaviour())
        if (MyNpc::View* view = npc->View()) view->Move();
}

void ChasingCBS::OnFrame() {
    CombatBehaviour* npc = Behaviour();
    // A true result must mean that _target is set, because it is dereferenced right after.
    if (!npc || !CombatStates::ChaseNearest<IdleCBS>(*this, *npc, _target)) return;
    // Both tests are needed: an NPC that is in reach but still cooling down stays in this state.
    if (CombatStates::IsInReach(*npc, *_target.Get()) && CombatStates::IsReady(*npc))
        SwitchState<AttackCBS>();
}

void ChasingCBS::OnEnd() {
    CombatBehaviourStateBase::OnEnd();
    if (CombatBehaviour* npc = Behaviour())
        if (MyNpc::Movement* movement = npc->Movement()) movement->Stop();
}

void AttackCBS::OnStart(StateController* controller) {
    CombatBehaviourStateBase::OnStart(controller);
    CombatBehaviour* npc = Behaviour();
    if (!npc) return;
    if (MyNpc::View* view = npc->View()) view->Attack();
    MyNpc::Attack* attack = npc->Attack();
    if (!attack) return;
    // This must come before the attack: the plain melee Attack raises the event inside
    // AttackNearestTarget, and a later subscription would miss it and leave the NPC in this state.
    attack->AttackEndEvent.Subscribe<&AttackCBS::OnAttackEnd>(this);
    // OnAttackEnd may therefore switch states before this call returns. That works because the
    // controller stores the new state before it calls OnStart.
    attack->AttackNearestTarget();
}

void AttackCBS::OnAttackEnd() {
    // Each attack makes a new AttackCBS, so the old one takes itself off the event before the
    // switch destroys it.
    if (CombatBehaviour* npc = Behaviour())
        if (MyNpc::Attack* attack = npc->Attack())
            attack->AttackEndEvent.Unsubscribe<&AttackCBS::OnAttackEnd>(this);
    // The cool-down is already running by now, so idle waits it out: at an attack speed of 2 the
    // next hit comes after 0.5 s at the earliest.
    SwitchState<IdleCBS>();
}

void DeathCBS::OnStart(StateController* controller) {
    // The base call stores the controller, which SwitchState needs, so it comes before the parts
    // are shut down.
    CombatBehaviourStateBase::OnStart(controller);
    if (CombatBehaviour* npc = Behaviour()) CombatStates::EnterDeath(*npc);
}

}  // namespace MyNpc
