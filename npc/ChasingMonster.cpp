/*
 * Holds the parts of a chasing monster that do not depend on its look. The monster finds its
 * sibling attack, movement, health and state behaviours on first use and keeps references to them.
 * Each frame a state class calls a tick function here, which asks the attack for the nearest
 * target, steers the movement and calls back into the monster's virtual SwitchTo methods. Health
 * drives the other path: its DeathEvent reaches the subclass's OnDeath, which uses the death
 * helpers here. InitCommon readies a body for another life, undoing what BeginDeath and DeadStart
 * turned off.
 */
#include "npc/ChasingMonster.h"

#include "audio/AudioClipSO.h"
#include "audio/AudioManager.h"
#include "audio/AudioPlayer3D.h"
#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/navigation/behaviours/NavMeshAgent.h"
#include "engine/physics/behaviours/Collider.h"
#include "frame/events/EventInfo.h"
#include "frame/pools/Pools.h"
#include "ui/widgets/AddExpUI.h"

ENGINE_REGISTER(NextbotAttack) {
    t.Field("_attackDamage", &NextbotAttack::_attackDamage)
        .Field("_attackDistance", &NextbotAttack::_attackDistance);
}
ENGINE_REGISTER(NextbotMovement) {
    t.Field("_navigation", &NextbotMovement::_navigation);
}
// The toilet variants register no fields of their own, as they add none to their bases.
ENGINE_REGISTER(ToiletAttack) {}
ENGINE_REGISTER(ToiletMovement) {}
ENGINE_REGISTER(ChasingMonster) {
    t.Field("_audioPlayer", &ChasingMonster::_audioPlayer)
        .Field("_deathEvent", &ChasingMonster::_deathEvent)
        .Field("killAudioClip", &ChasingMonster::killAudioClip)
        .Field("nextbotExpUI", &ChasingMonster::nextbotExpUI);
    t.Method("StopBehaviour", &ChasingMonster::StopBehaviour)
        .Method("ResetBehaviour", &ChasingMonster::ResetBehaviour);
}

// --------------------------------------------------------------------------------------------- attack

Engine::Transform* NextbotAttack::GetNearestTarget() {
    // The flag true selects the player's side; the spawners count their monsters with false.
    MyCombat::CombatTarget* t =
        MyCombat::CombatTargetsHolder::GetNearestTarget(GetTransform().Position(), true);
    return t ? &t->TargetTransform() : nullptr;
}

// The target is looked up again here, so the hit may land on a different one than the chase was
// following. With the default damage of 10, one call takes 10 from that target's handler.
void NextbotAttack::AttackNearestTarget() {
    if (MyCombat::CombatTarget* t =
            MyCombat::CombatTargetsHolder::GetNearestTarget(GetTransform().Position(), true))
        if (DamageHandler* handler = t->GetDamageHandler()) handler->TakeDamage(_attackDamage);
    // Raised even when there was no target or no handler, because the attack state leaves only
    // through this event. It runs the subscribers before this method returns.
    AttackEndEvent.Raise();
}

// ------------------------------------------------------------------------------------------- movement

Engine::Navigation::NavMeshAgent* NextbotMovement::Navigation() {
    // A reference set through the registered field wins; the lookup runs only while it is empty.
    if (!_navigation) _navigation = GetBehaviour<Engine::Navigation::NavMeshAgent>();
    return _navigation.Get();
}

void NextbotMovement::Warp(const Engine::Vector3& position) {
    // The transform is set directly when there is no agent or when the agent's Warp returns false,
    // so the monster ends up at the position either way.
    if (auto* agent = Navigation(); !agent || !agent->Warp(position)) GetTransform().SetPosition(position);
}

void NextbotMovement::SetTarget(const Engine::Vector3& target) {
    if (auto* agent = Navigation()) {
        // StopBehaviour and DeadStart leave the agent disabled and ChasingEnd leaves it stopped,
        // so both are undone before a destination is given.
        agent->SetEnabled(true);
        agent->SetStopped(false);
        agent->SetDestination(target);
    }
}

void NextbotMovement::Stop() {
    if (auto* agent = Navigation()) agent->SetStopped(true);
}

void NextbotMovement::Disable() {
    if (auto* agent = Navigation()) agent->SetEnabled(false);
}

void NextbotMovement::SetSpeed(float speed) {
    if (auto* agent = Navigation()) agent->SetSpeed(speed);
}

bool NextbotMovement::IsTargetReached(const Engine::Vector3& target, float maxDistance) const {
    // This is the full 3D distance, height included, and the limit itself counts as reached: at
    // 1.5, a target 1.5 away is in reach and one 1.6 away is not.
    return glm::distance(GetTransform().Position(), target) <= maxDistance;
}

// -------------------------------------------------------------------------------------------- monster

StateController* ChasingMonster::States() {
    if (!_states) _states = GetBehaviour<StateController>();
    return _states.Get();
}
NextbotAttack* ChasingMonster::Attack() {
    if (!_attack) _attack = GetBehaviour<NextbotAttack>();
    return _attack.Get();
}
NextbotMovement* ChasingMonster::Movement() {
    if (!_movement) _movement = GetBehaviour<NextbotMovement>();
    return _movement.Get();
}
HealthController* ChasingMonster::Health() {
    if (!_health) _health = GetBehaviour<HealthController>();
    return _health.Get();
}
PoolEntry* ChasingMonster::GetPoolEntry() {
    if (!_poolEntry) _poolEntry = GetBehaviour<PoolEntry>();
    return _poolEntry.Get();
}

Engine::Physics::Collider* ChasingMonster::MainCollider() {
    if (!_mainCollider)
        _mainCollider = GetGameObject().GetBehaviourInChildren<Engine::Physics::Collider>(false);
    return _mainCollider.Get();
}

void ChasingMonster::EnableMainCollider(bool enable) {
    if (Engine::Physics::Collider* c = MainCollider()) c->SetEnabled(enable);
}

void ChasingMonster::OnStart() {
    // Subscribed here and not in InitCommon, so a body that is initialised again for another life
    // does not add a second handler.
    if (HealthController* h = Health()) h->DeathEvent.Subscribe<&ChasingMonster::OnDeath>(this);
    SwitchToIdle();
    if (HealthController* h = Health()) h->Init(100);
}

void ChasingMonster::InitCommon(const Engine::Vector3& startPosition, const AudioClipSO* sound, int maxHp,
                                float speed) {
    if (auto* voice = _audioPlayer.Get()) voice->Play(sound);
    // Health gets its maximum before Revive runs, since a subclass's Revive may reset health, as
    // Nextbot's does.
    if (HealthController* h = Health()) h->Init(static_cast<float>(maxHp));
    if (NextbotMovement* m = Movement()) {
        m->Warp(startPosition);
        m->SetSpeed(speed);
    }
    // BeginDeath turned the collider off; without this a reused body could not be hit.
    EnableMainCollider(true);
    // Last, because it starts the idle state, which may begin a chase from the position and speed
    // set above.
    Revive();
}

void ChasingMonster::BeginDeath() {
    if (auto* voice = _audioPlayer.Get()) voice->Stop();
    EnableMainCollider(false);
}

void ChasingMonster::SendDeath() {
    MyEventSystem::EventManager::SendEvent(_deathEvent);
}

void ChasingMonster::ShowKillLabel(bool outlivesBody) {
    AddExpUI* label = nextbotExpUI.Get();
    if (!label) return;
    // The label is taken off the body so that it does not go with it, and is then destroyed 0.1
    // seconds after its flight: a flight of 1 second gives 1.1.
    if (outlivesBody) {
        Engine::GameObject& object = label->GetGameObject();
        object.SetParent(nullptr, true);
        Engine::Destroy(&object, label->FlyDuration() + 0.1f);
    }
    label->Show();
}

void ChasingMonster::StopBehaviour() {
    // The state goes first, so that no chasing tick can call SetTarget and switch the agent on
    // again.
    if (StateController* s = States()) s->ForceRemoveCurrentState();
    if (NextbotMovement* m = Movement()) {
        m->Stop();
        m->Disable();
    }
}

// --------------------------------------------------------------------------------------------- states

namespace {

// Nothing moves in a paused battle (time stands still), so nothing may notice, chase or hit either.
bool Paused() {
    return Engine::Time::DeltaTime() <= 0;
}

}  // namespace

namespace MonsterStates {

void IdleTick(ChasingMonster& monster) {
    if (Paused()) return;
    // Any target will do, however far away; range matters only once the chase is on.
    if (monster.Attack() && monster.Attack()->GetNearestTarget()) monster.SwitchToChasing();
}

void ChasingTick(ChasingMonster& monster, Engine::Ref<Engine::Transform>& target) {
    NextbotAttack* attack = monster.Attack();
    NextbotMovement* movement = monster.Movement();
    if (!attack || !movement || Paused()) return;
    // Chosen afresh on each tick, so the chase changes over when another target comes nearer.
    Engine::Transform* nearest = attack->GetNearestTarget();
    if (!nearest) {
        // Leaving the chase runs ChasingEnd, which stops the agent; the idle tick itself never
        // touches movement.
        monster.SwitchToIdle();
        return;
    }
    target = nearest;
    movement->SetTarget(nearest->Position());
    // The destination is already set at this point, but switching to attack ends the chase and so
    // stops the agent.
    if (movement->IsTargetReached(nearest->Position(), attack->AttackDistance())) monster.SwitchToAttack();
}

void ChasingEnd(ChasingMonster& monster) {
    if (NextbotMovement* m = monster.Movement()) m->Stop();
}

void DeadStart(ChasingMonster& monster) {
    // The agent is disabled rather than just stopped, and stays so until a later SetTarget enables
    // it.
    if (NextbotMovement* m = monster.Movement()) m->Disable();
}

}  // namespace MonsterStates
