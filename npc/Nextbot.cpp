#include "npc/Nextbot.h"

#include "audio/AudioClipSO.h"
#include "audio/AudioManager.h"
#include "audio/AudioPlayer3D.h"
#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/navigation/behaviours/NavMeshAgent.h"
#include "engine/render/behaviours/SpriteRenderer.h"
#include "engine/render/behaviours/TextureAsset.h"
#include "engine/tween/Tween.h"
#include "frame/events/EventInfo.h"
#include "frame/pools/Pools.h"

#include <glm/gtx/norm.hpp>

ENGINE_REGISTER(NextbotInfo) {
    t.Field("_image", &NextbotInfo::_image)
        .Field("_sound", &NextbotInfo::_sound)
        .Field("_maxHp", &NextbotInfo::_maxHp);
}
ENGINE_REGISTER(NextbotAttack) {
    t.Field("_attackDamage", &NextbotAttack::_attackDamage)
        .Field("_attackDistance", &NextbotAttack::_attackDistance);
}
ENGINE_REGISTER(NextbotMovement) {
    t.Field("_navigation", &NextbotMovement::_navigation);
}
ENGINE_REGISTER(Nextbot) {
    t.Field("_spriteRenderer", &Nextbot::_spriteRenderer)
        .Field("_audioPlayer", &Nextbot::_audioPlayer)
        .Field("_deathEvent", &Nextbot::_deathEvent)
        .Field("killAudioClip", &Nextbot::killAudioClip);
    t.Method("StopBehaviour", &Nextbot::StopBehaviour).Method("ResetBehaviour", &Nextbot::ResetBehaviour);
}
ENGINE_REGISTER(NextbotState) {}
ENGINE_REGISTER(IdleNextbotState) {}
ENGINE_REGISTER(ChasingNextbotState) {}
ENGINE_REGISTER(AttackNextbotState) {}
ENGINE_REGISTER(DeadNextbotState) {}

namespace Tween = Engine::Tween;

// --------------------------------------------------------------------------------------------- attack

Engine::Transform* NextbotAttack::GetNearestTarget() {
    MyCombat::CombatTarget* t =
        MyCombat::CombatTargetsHolder::GetNearestTarget(GetTransform().Position(), true);
    return t ? &t->TargetTransform() : nullptr;
}

void NextbotAttack::AttackNearestTarget() {
    if (MyCombat::CombatTarget* t =
            MyCombat::CombatTargetsHolder::GetNearestTarget(GetTransform().Position(), true))
        if (DamageHandler* handler = t->GetDamageHandler()) handler->TakeDamage(_attackDamage);
    AttackEndEvent.Raise();
}

// ------------------------------------------------------------------------------------------- movement

Engine::Navigation::NavMeshAgent* NextbotMovement::Navigation() {
    if (!_navigation) _navigation = GetBehaviour<Engine::Navigation::NavMeshAgent>();
    return _navigation.Get();
}

void NextbotMovement::Warp(const Engine::Vector3& position) {
    if (auto* agent = Navigation(); !agent || !agent->Warp(position)) GetTransform().SetPosition(position);
}

void NextbotMovement::SetTarget(const Engine::Vector3& target) {
    if (auto* agent = Navigation()) {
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
    return glm::distance(GetTransform().Position(), target) <= maxDistance;
}

// -------------------------------------------------------------------------------------------- monster

StateController* Nextbot::States() {
    if (!_states) _states = GetBehaviour<StateController>();
    return _states.Get();
}
NextbotAttack* Nextbot::Attack() {
    if (!_attack) _attack = GetBehaviour<NextbotAttack>();
    return _attack.Get();
}
NextbotMovement* Nextbot::Movement() {
    if (!_movement) _movement = GetBehaviour<NextbotMovement>();
    return _movement.Get();
}
HealthController* Nextbot::Health() {
    if (!_health) _health = GetBehaviour<HealthController>();
    return _health.Get();
}
PoolEntry* Nextbot::GetPoolEntry() {
    if (!_poolEntry) _poolEntry = GetBehaviour<PoolEntry>();
    return _poolEntry.Get();
}

void Nextbot::OnStart() {
    if (HealthController* h = Health()) h->DeathEvent.Subscribe<&Nextbot::OnDeath>(this);
    if (StateController* s = States()) s->SwitchState<IdleNextbotState>();
    if (HealthController* h = Health()) h->Init(100);
}

void Nextbot::Init(const Engine::Vector3& startPosition, const NextbotInfo* info, float speed) {
    if (!info) {
        Engine::Log::Error("Nextbot \"{}\": Init without a monster kind", GetGameObject().Name());
        return;
    }
    if (auto* sprite = _spriteRenderer.Get()) sprite->SetTexture(info->Image());
    if (auto* voice = _audioPlayer.Get()) voice->Play(info->Sound());
    if (HealthController* h = Health()) h->Init(static_cast<float>(info->MaxHp()));
    if (NextbotMovement* m = Movement()) {
        m->Warp(startPosition);
        m->SetSpeed(speed);
    }
    Revive();
}

void Nextbot::Revive() {
    if (StateController* s = States()) s->SwitchState<IdleNextbotState>();
    if (HealthController* h = Health()) h->Reset();
    GetTransform().SetRotation(Engine::Quaternion(1, 0, 0, 0));
    if (auto* sprite = _spriteRenderer.Get()) {
        Engine::GameObject& image = sprite->GetGameObject();
        image.GetTransform().SetRotation(Engine::Quaternion(1, 0, 0, 0));
        for (size_t i = 0; i < image.ChildCount(); ++i)
            Engine::Destroy(image.Child(i));
    }
}

void Nextbot::OnDeath() {
    if (auto* voice = _audioPlayer.Get()) voice->Stop();
    if (StateController* s = States()) s->SwitchState<DeadNextbotState>();
    DoDeathAnimation();
    MyEventSystem::EventManager::SendEvent(_deathEvent);
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySound(killAudioClip);
}

void Nextbot::DoDeathAnimation() {
    auto* sprite = _spriteRenderer.Get();
    Engine::Transform& image = sprite ? sprite->GetTransform() : GetTransform();
    const Engine::Vector3 euler = image.EulerAngles();
    Engine::Ref<Nextbot> self(this);
    Tween::Sequence()
        .Append(Tween::RotateEuler(image, {-89.0f, euler.y, euler.z}, 0.5f))
        .AppendInterval(2.0f)
        .AppendCallback([self] {
            if (Nextbot* n = self.Get())
                if (PoolEntry* entry = n->GetPoolEntry()) entry->Kill();
        })
        .BindTo(*this);
}

void Nextbot::StopBehaviour() {
    if (StateController* s = States()) s->ForceRemoveCurrentState();
    if (NextbotMovement* m = Movement()) {
        m->Stop();
        m->Disable();
    }
}

void Nextbot::ResetBehaviour() {
    if (StateController* s = States()) s->SwitchState<IdleNextbotState>();
}

// --------------------------------------------------------------------------------------------- states

Nextbot* NextbotState::Main() {
    if (!_main) _main = GetBehaviour<Nextbot>();
    return _main.Get();
}

void IdleNextbotState::OnFrame() {
    Nextbot* n = Main();
    if (n && n->Attack() && n->Attack()->GetNearestTarget()) SwitchState<ChasingNextbotState>();
}

void ChasingNextbotState::OnFrame() {
    Nextbot* n = Main();
    if (!n || !n->Attack() || !n->Movement()) return;
    Engine::Transform* target = n->Attack()->GetNearestTarget();
    if (!target) {
        SwitchState<IdleNextbotState>();
        return;
    }
    _target = target;
    n->Movement()->SetTarget(target->Position());
    if (n->Movement()->IsTargetReached(target->Position(), n->Attack()->AttackDistance()))
        SwitchState<AttackNextbotState>();
}

void ChasingNextbotState::OnEnd() {
    NextbotState::OnEnd();
    if (Nextbot* n = Main(); n && n->Movement()) n->Movement()->Stop();
}

void AttackNextbotState::OnStart(StateController* controller) {
    NextbotState::OnStart(controller);
    Nextbot* n = Main();
    if (!n || !n->Attack()) return;
    n->Attack()->AttackEndEvent.Subscribe<&AttackNextbotState::OnAttackEnd>(this);
    n->Attack()->AttackNearestTarget();
}

void AttackNextbotState::OnAttackEnd() {
    if (Nextbot* n = Main(); n && n->Attack())
        n->Attack()->AttackEndEvent.Unsubscribe<&AttackNextbotState::OnAttackEnd>(this);
    SwitchState<IdleNextbotState>();
}

void DeadNextbotState::OnStart(StateController* controller) {
    NextbotState::OnStart(controller);
    if (Nextbot* n = Main(); n && n->Movement()) n->Movement()->Disable();
}
