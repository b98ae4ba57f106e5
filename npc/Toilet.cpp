/*
 * Runs the toilet monster from set-up to death. Init shows the head that the kind asks for and
 * passes the kind's sound and health on to InitCommon. The switch methods put one state at a time
 * on the StateController, and the idle, chasing and dead states leave their work to the
 * MonsterStates helpers. The attack state starts an attack, waits for its end event and goes back
 * to idle. OnDeath leaves an explosion and debris behind and destroys the object.
 */
#include "npc/Toilet.h"

#include "audio/AudioClipSO.h"
#include "audio/AudioManager.h"
#include "combat/HealthController.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"

ENGINE_REGISTER(ToiletInfo) {
    t.Field("_visualIndex", &ToiletInfo::_visualIndex)
        .Field("_sound", &ToiletInfo::_sound)
        .Field("_maxHp", &ToiletInfo::_maxHp);
}
ENGINE_REGISTER(Toilet) {
    t.Field("heads", &Toilet::heads)
        .Field("explosionFX", &Toilet::explosionFX)
        .Field("toiletCrashed", &Toilet::toiletCrashed);
}
ENGINE_REGISTER(ToiletState) {}
ENGINE_REGISTER(IdleToiletState) {}
ENGINE_REGISTER(ChasingToiletState) {}
ENGINE_REGISTER(AttackToiletState) {}
ENGINE_REGISTER(DeadToiletState) {}

void Toilet::Init(const Engine::Vector3& startPosition, const ToiletInfo* info, float speed) {
    if (!info) {
        Engine::Log::Error("Toilet \"{}\": Init without a toilet kind", GetGameObject().Name());
        return;
    }
    // Hiding every head first means that a second Init with another kind does not leave two
    // showing.
    for (auto& head : heads)
        if (Engine::GameObject* h = head.Get()) h->SetActive(false);
    const int index = info->VisualIndex();
    // The sign is tested before the cast, since -1 as size_t would be a huge number. With 3 heads,
    // index 2 is the last that works; index 3 logs the error, and the set-up goes on without a
    // visible head.
    if (index >= 0 && static_cast<size_t>(index) < heads.size() && heads[static_cast<size_t>(index)])
        heads[static_cast<size_t>(index)]->SetActive(true);
    else
        Engine::Log::Error("Toilet \"{}\" has no head {} (it has {})", GetGameObject().Name(), index,
                           heads.size());
    InitCommon(startPosition, info->Sound(), info->MaxHp(), speed);
}

void Toilet::Revive() {
    SwitchToIdle();
    if (HealthController* h = Health()) h->Reset();
    GetTransform().SetRotation(Engine::Quaternion(1, 0, 0, 0));
}

void Toilet::OnDeath() {
    BeginDeath();
    SwitchToDead();
    SendDeath();
    ShowKillLabel(true);  // the toilet is gone at the end of this frame
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySound(killAudioClip);
    Engine::World* world = Engine::World::Current();
    // The effects are placed where the toilet stands, but with no rotation, so they do not take
    // over its heading or tilt.
    const Engine::Vector3 at = GetTransform().Position();
    const Engine::Quaternion identity(1, 0, 0, 0);
    if (explosionFX) world->Instantiate(*explosionFX, at, identity);
    if (toiletCrashed) world->Instantiate(*toiletCrashed, at, identity);
    world->Destroy(&GetGameObject());
}

void Toilet::SwitchToIdle() {
    if (StateController* s = States()) s->SwitchState<IdleToiletState>();
}
void Toilet::SwitchToChasing() {
    if (StateController* s = States()) s->SwitchState<ChasingToiletState>();
}
void Toilet::SwitchToAttack() {
    if (StateController* s = States()) s->SwitchState<AttackToiletState>();
}
void Toilet::SwitchToDead() {
    if (StateController* s = States()) s->SwitchState<DeadToiletState>();
}

Toilet* ToiletState::Main() {
    // Looked up on first use; a state lives for one visit, so the next one looks it up again.
    if (!_main) _main = GetBehaviour<Toilet>();
    return _main.Get();
}

void IdleToiletState::OnFrame() {
    if (Toilet* t = Main()) MonsterStates::IdleTick(*t);
}

void ChasingToiletState::OnFrame() {
    if (Toilet* t = Main()) MonsterStates::ChasingTick(*t, _target);
}

void ChasingToiletState::OnEnd() {
    // The base call asks for this state's destruction, yet Main() is still used after it.
    ToiletState::OnEnd();
    if (Toilet* t = Main()) MonsterStates::ChasingEnd(*t);
}

void AttackToiletState::OnStart(StateController* controller) {
    ToiletState::OnStart(controller);
    Toilet* t = Main();
    if (!t || !t->Attack()) return;
    // Subscribed before the attack starts, so that an attack which ends within the call is still
    // noticed.
    t->Attack()->AttackEndEvent.Subscribe<&AttackToiletState::OnAttackEnd>(this);
    t->Attack()->AttackNearestTarget();
}

void AttackToiletState::OnAttackEnd() {
    Toilet* t = Main();
    // Unsubscribed before the switch, because the switch destroys this state.
    if (t && t->Attack()) t->Attack()->AttackEndEvent.Unsubscribe<&AttackToiletState::OnAttackEnd>(this);
    SwitchState<IdleToiletState>();
}

void DeadToiletState::OnStart(StateController* controller) {
    ToiletState::OnStart(controller);
    if (Toilet* t = Main()) MonsterStates::DeadStart(*t);
}
