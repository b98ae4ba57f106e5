/*
 * Gives the shared chasing logic a flat image, a set of state classes and a pooled life cycle.
 * Init sets the picture and passes the rest to InitCommon, which ends in Revive and so in the idle
 * state. From there the idle and chasing states forward their frames to the MonsterStates
 * functions, which switch states through the SwitchTo methods here. An attack is a single hit made
 * on entering its state, after which the monster idles and may chase again.
 */
#include "npc/Nextbot.h"

#include "audio/AudioClipSO.h"
#include "audio/AudioManager.h"
#include "combat/HealthController.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/render/behaviours/SpriteRenderer.h"
#include "engine/render/behaviours/TextureAsset.h"
#include "engine/tween/Tween.h"
#include "frame/pools/Pools.h"

ENGINE_REGISTER(Nextbot) {
    t.Field("_spriteRenderer", &Nextbot::_spriteRenderer);
}
ENGINE_REGISTER(NextbotState) {}
ENGINE_REGISTER(IdleNextbotState) {}
ENGINE_REGISTER(ChasingNextbotState) {}
ENGINE_REGISTER(AttackNextbotState) {}
ENGINE_REGISTER(DeadNextbotState) {}

namespace Tween = Engine::Tween;

void Nextbot::Init(const Engine::Vector3& startPosition, const NextbotInfo* info, float speed) {
    if (!info) {
        Engine::Log::Error("Nextbot \"{}\": Init without a monster kind", GetGameObject().Name());
        return;
    }
    if (auto* sprite = _spriteRenderer.Get()) sprite->SetTexture(info->Image());
    InitCommon(startPosition, info->Sound(), info->MaxHp(), speed);
}

void Nextbot::Revive() {
    SwitchToIdle();
    if (HealthController* h = Health()) h->Reset();
    // Undoes the tilt of the last death, which turned the image or, without a sprite, the body
    // itself.
    GetTransform().SetRotation(Engine::Quaternion(1, 0, 0, 0));
    if (auto* sprite = _spriteRenderer.Get()) {
        Engine::GameObject& image = sprite->GetGameObject();
        image.GetTransform().SetRotation(Engine::Quaternion(1, 0, 0, 0));
        // Whatever was attached to the image during the last life is destroyed, so that a reused
        // body does not show it.
        for (size_t i = 0; i < image.ChildCount(); ++i)
            Engine::Destroy(image.Child(i));
    }
}

void Nextbot::OnDeath() {
    BeginDeath();
    // The dead state comes before the animation, so the agent is off and no chase tick runs while
    // the image tilts.
    SwitchToDead();
    DoDeathAnimation();
    SendDeath();
    ShowKillLabel(false);  // back to the pool with the body, long after it has flown
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySound(killAudioClip);
}

void Nextbot::DoDeathAnimation() {
    auto* sprite = _spriteRenderer.Get();
    Engine::Transform& image = sprite ? sprite->GetTransform() : GetTransform();
    const Engine::Vector3 euler = image.EulerAngles();
    // The callback runs 2.5 seconds later (0.5 of tilting, then 2 of waiting), so it holds a
    // checked reference instead of a bare pointer.
    Engine::Ref<Nextbot> self(this);
    // Only the pitch goes to -89 degrees; yaw and roll keep the values read just before, so the
    // image falls from the way it was facing.
    Tween::Sequence()
        .Append(Tween::RotateEuler(image, {-89.0f, euler.y, euler.z}, 0.5f))
        .AppendInterval(2.0f)
        .AppendCallback([self] {
            if (Nextbot* n = self.Get())
                if (PoolEntry* entry = n->GetPoolEntry()) entry->Kill();
        })
        .BindTo(*this);
}

void Nextbot::SwitchToIdle() {
    if (StateController* s = States()) s->SwitchState<IdleNextbotState>();
}
void Nextbot::SwitchToChasing() {
    if (StateController* s = States()) s->SwitchState<ChasingNextbotState>();
}
void Nextbot::SwitchToAttack() {
    if (StateController* s = States()) s->SwitchState<AttackNextbotState>();
}
void Nextbot::SwitchToDead() {
    if (StateController* s = States()) s->SwitchState<DeadNextbotState>();
}

Nextbot* NextbotState::Main() {
    if (!_main) _main = GetBehaviour<Nextbot>();
    return _main.Get();
}

void IdleNextbotState::OnFrame() {
    if (Nextbot* n = Main()) MonsterStates::IdleTick(*n);
}

void ChasingNextbotState::OnFrame() {
    if (Nextbot* n = Main()) MonsterStates::ChasingTick(*n, _target);
}

void ChasingNextbotState::OnEnd() {
    // The base class finishes its own end step before the agent is stopped.
    NextbotState::OnEnd();
    if (Nextbot* n = Main()) MonsterStates::ChasingEnd(*n);
}

void AttackNextbotState::OnStart(StateController* controller) {
    NextbotState::OnStart(controller);
    Nextbot* n = Main();
    if (!n || !n->Attack()) return;
    // Must come before AttackNearestTarget, which raises the event before it returns; subscribed
    // later, this state would miss it and never go back to idle.
    n->Attack()->AttackEndEvent.Subscribe<&AttackNextbotState::OnAttackEnd>(this);
    n->Attack()->AttackNearestTarget();
}

void AttackNextbotState::OnAttackEnd() {
    Nextbot* n = Main();
    // Each attack subscribes anew, so the handler is removed here; otherwise one more would pile
    // up with every attack.
    if (n && n->Attack()) n->Attack()->AttackEndEvent.Unsubscribe<&AttackNextbotState::OnAttackEnd>(this);
    SwitchState<IdleNextbotState>();
}

void DeadNextbotState::OnStart(StateController* controller) {
    NextbotState::OnStart(controller);
    if (Nextbot* n = Main()) MonsterStates::DeadStart(*n);
}
