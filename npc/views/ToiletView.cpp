/*
 * Plays a toilet's attack through an animator trigger and a sound, and ends the NPC by replacing
 * it with spawned effects. Moving and idling change nothing. The sounds, effects and view are
 * optional, and one left unset is skipped.
 */
#include "npc/views/ToiletView.h"

#include "audio/AudioClipSO.h"
#include "audio/AudioManager.h"
#include "audio/AudioPlayer3D.h"
#include "engine/animation/behaviours/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

ENGINE_REGISTER(MyNpc::ToiletView) {
    using MyNpc::ToiletView;
    t.Field("_view", &ToiletView::_view)
        .Field("_attackSoundPlayer", &ToiletView::_attackSoundPlayer)
        .Field("_deathSoundPlayer", &ToiletView::_deathSoundPlayer)
        .Field("_disableOnDeathList", &ToiletView::_disableOnDeathList)
        .Field("_anim", &ToiletView::_anim)
        .Field("killAudioClip", &ToiletView::killAudioClip)
        .Field("explosionFX", &ToiletView::explosionFX)
        .Field("toiletCrashed", &ToiletView::toiletCrashed);
    t.Method("PlayDeathSound", &ToiletView::PlayDeathSound).Method("HideView", &ToiletView::HideView);
}

namespace MyNpc {

Engine::Animation::Animator* ToiletView::Anim() {
    // Found on first use and kept; a failed search is repeated at the next attack.
    if (!_anim) _anim = GetGameObject().GetBehaviourInChildren<Engine::Animation::Animator>(true);
    return _anim.Get();
}

void ToiletView::Attack() {
    if (Engine::Animation::Animator* anim = Anim()) anim->SetTrigger(AttackTriggerName);
    if (AudioPlayer3D* sound = _attackSoundPlayer.Get()) sound->Play();
}

void ToiletView::Die() {
    // This sound goes through the shared AudioManager, not through one of the view's own players.
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySound(killAudioClip);
    Engine::World* world = Engine::World::Current();
    // The effects appear where the visible model is, which may be away from the NPC's root; the
    // root's position serves when no view is set.
    const Engine::Vector3 at = _view ? _view->Position() : GetTransform().Position();
    // The w component comes first, so this is no rotation: the effects ignore the way the NPC was
    // facing.
    const Engine::Quaternion identity(1, 0, 0, 0);
    if (explosionFX) world->Instantiate(*explosionFX, at, identity);
    if (toiletCrashed) world->Instantiate(*toiletCrashed, at, identity);
    world->Destroy(&GetGameObject());
    for (const auto& object : _disableOnDeathList)
        if (Engine::GameObject* o = object.Get()) o->SetActive(false);
}

// Die does not call this; it plays killAudioClip instead.
void ToiletView::PlayDeathSound() {
    if (AudioPlayer3D* sound = _deathSoundPlayer.Get()) sound->Play();
}

void ToiletView::HideView() {
    if (Engine::Transform* view = _view.Get()) view->GetGameObject().SetActive(false);
}

}  // namespace MyNpc
