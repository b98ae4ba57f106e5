/*
 * Runs a turret that alternates between seeking and attacking until its health dies. Seeking polls
 * the attack component each frame; the attack state then starts the attack, turns the turret, and
 * returns to seeking when the attack ends or the target is lost. Death moves it to the idle state
 * and schedules the object's removal. The turret looks up its companions on first use and shares
 * them with its states.
 */
#include "npc/combat/PassiveTurretBehaviour.h"

#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "npc/combat/Attack.h"
#include "npc/combat/CombatNpcInfo.h"
#include "npc/views/View.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(MyNpc::PassiveTurretBehaviour) {
    t.Field("_info", &MyNpc::PassiveTurretBehaviour::_info);
}
ENGINE_REGISTER(MyNpc::PassiveTurretBehaviourStateBase) {}
ENGINE_REGISTER(MyNpc::IdlePTBS) {}
ENGINE_REGISTER(MyNpc::SeekPTBS) {}
ENGINE_REGISTER(MyNpc::AttackPTBS) {}

namespace MyNpc {

namespace {

/// `from` turned toward `to` by at most `maxDegrees`; `to` itself once the rest of the turn is smaller.
Engine::Quaternion RotateTowards(const Engine::Quaternion& from, const Engine::Quaternion& to,
                                 float maxDegrees) {
    // A quaternion and its negative are the same rotation, so the sign is dropped to measure the
    // shorter turn. The cap at 1 keeps rounding from pushing acos out of its domain.
    const float cosHalf = std::min(std::fabs(glm::dot(from, to)), 1.0f);
    const float angle = 2.0f * std::acos(cosHalf) * Engine::Math::Rad2Deg;
    if (angle <= maxDegrees || angle <= 0.0f) return to;
    // The fraction of the turn allowed now: 3 degrees of a 90 degree turn gives 1/30. The return
    // above has ruled out a zero angle, so the division is defined.
    return glm::slerp(from, to, maxDegrees / angle);
}

}  // namespace

MyNpc::Attack* PassiveTurretBehaviour::Attack() {
    if (!_attack) _attack = GetBehaviour<MyNpc::Attack>();
    return _attack.Get();
}
MyNpc::View* PassiveTurretBehaviour::View() {
    if (!_view) _view = GetBehaviour<MyNpc::View>();
    return _view.Get();
}
StateController* PassiveTurretBehaviour::States() {
    if (!_states) _states = GetBehaviour<StateController>();
    return _states.Get();
}
::HealthController* PassiveTurretBehaviour::HealthController() {
    if (!_healthController) _healthController = GetBehaviour<::HealthController>();
    return _healthController.Get();
}

void PassiveTurretBehaviour::Init() {
    // A second pass would subscribe to the death again.
    if (_isInit) return;
    _isInit = true;
    ::HealthController* health = HealthController();
    if (_info && health) health->Init(_info->MaxHp());
    // Death is listened to even without `_info`; only the numbers for health and attack depend on
    // it.
    if (health) health->DeathEvent.Subscribe<&PassiveTurretBehaviour::OnDeath>(this);
    if (_info)
        if (MyNpc::Attack* attack = Attack())
            attack->Init(_info->Damage(), _info->AttackSpeed(), _info->AttackDistance());
}

void PassiveTurretBehaviour::OnStart() {
    Init();
    if (StateController* states = States()) states->SwitchState<SeekPTBS>();
}

void PassiveTurretBehaviour::OnDeath() {
    // Unsubscribing first keeps a repeated death event from running these steps and scheduling the
    // removal again.
    if (::HealthController* health = HealthController())
        health->DeathEvent.Unsubscribe<&PassiveTurretBehaviour::OnDeath>(this);
    if (MyNpc::View* view = View()) view->Die();
    if (StateController* states = States()) states->SwitchState<IdlePTBS>();
    Engine::Destroy(&GetGameObject(), DeathDestroyDelay);
}

PassiveTurretBehaviour* PassiveTurretBehaviourStateBase::Behaviour() {
    if (!_behaviour) _behaviour = GetBehaviour<PassiveTurretBehaviour>();
    return _behaviour.Get();
}

// This state has no frame step of its own, so a turret that enters it at death does not go back to
// seeking.
void IdlePTBS::OnStart(StateController* controller) {
    PassiveTurretBehaviourStateBase::OnStart(controller);
    if (PassiveTurretBehaviour* turret = Behaviour())
        if (MyNpc::View* view = turret->View()) view->Idle();
}

void SeekPTBS::OnStart(StateController* controller) {
    PassiveTurretBehaviourStateBase::OnStart(controller);
    if (PassiveTurretBehaviour* turret = Behaviour())
        if (MyNpc::View* view = turret->View()) view->Idle();
}

void SeekPTBS::OnFrame() {
    PassiveTurretBehaviour* turret = Behaviour();
    MyNpc::Attack* attack = turret ? turret->Attack() : nullptr;
    if (!attack) return;
    MyCombat::CombatTarget* target = attack->GetNearestTarget();
    // The null test must come first because the range test dereferences the target. If a condition
    // fails, the turret stays here and tries again next frame.
    if (target && attack->IsTargetInAttackRange(&target->TargetTransform()) && !attack->IsCooldown())
        SwitchState<AttackPTBS>();
}

void AttackPTBS::OnStart(StateController* controller) {
    PassiveTurretBehaviourStateBase::OnStart(controller);
    PassiveTurretBehaviour* turret = Behaviour();
    if (!turret) return;
    if (MyNpc::View* view = turret->View()) view->Attack();
    MyNpc::Attack* attack = turret->Attack();
    if (!attack) return;
    attack->AttackEndEvent.Subscribe<&AttackPTBS::OnAttackEnd>(this);
    // Keeps the enemy the attack really chose, which is the one to turn toward. If there was none,
    // the next frame ends the attack.
    _target = attack->AttackNearestTarget();
}

void AttackPTBS::OnFrame() {
    MyCombat::CombatTarget* target = _target.Get();
    // A target that is gone altogether ends the attack as a dead one does.
    if (!target || target->IsUnavailable()) {
        OnAttackEnd();
        // The state has been switched and the target may be null, so nothing below may run.
        return;
    }
    Engine::Transform& own = GetTransform();
    Engine::Vector3 direction = target->Position() - own.Position();
    direction.y = 0;
    // A target straight above or below leaves no horizontal direction; normalizing that would
    // divide by zero.
    direction = glm::length(direction) > 0.00001f ? glm::normalize(direction) : Engine::Vector3(0.0f);
    const Engine::Quaternion look = Engine::Math::LookRotation(direction);
    // Scaling by the frame time keeps the turn independent of the frame rate: at 1/60 s the limit
    // is 3 degrees, so a 90 degree turn takes half a second.
    own.SetRotation(
        RotateTowards(own.Rotation(), look, PassiveTurretBehaviour::TurnSpeed * Engine::Time::DeltaTime()));
}

void AttackPTBS::OnEnd() {
    PassiveTurretBehaviourStateBase::OnEnd();
    if (PassiveTurretBehaviour* turret = Behaviour())
        if (MyNpc::Attack* attack = turret->Attack()) attack->Disable();
}

// Reached from the end event and also directly from OnFrame when the target is lost. Unsubscribing
// before the switch means an end raised while leaving the state cannot come back here.
void AttackPTBS::OnAttackEnd() {
    if (PassiveTurretBehaviour* turret = Behaviour())
        if (MyNpc::Attack* attack = turret->Attack())
            attack->AttackEndEvent.Unsubscribe<&AttackPTBS::OnAttackEnd>(this);
    SwitchState<SeekPTBS>();
}

}  // namespace MyNpc
