/*
 * Answers only attack and death, with sounds and one tween; moving and idling change nothing. Each
 * reference is tested on its own, so a monster without one of the parts still gets the others.
 */
#include "npc/views/NextbotView.h"

#include "audio/AudioPlayer3D.h"
#include "engine/core/ReflectImpl.h"
#include "engine/tween/Tween.h"

ENGINE_REGISTER(MyNpc::NextbotView) {
    using MyNpc::NextbotView;
    t.Field("_deathAnimationTime", &NextbotView::_deathAnimationTime)
        .Field("_view", &NextbotView::_view)
        .Field("_nextbotLoopPlayer", &NextbotView::_nextbotLoopPlayer)
        .Field("_attackSoundPlayer", &NextbotView::_attackSoundPlayer)
        .Field("_deathSoundPlayer", &NextbotView::_deathSoundPlayer);
}

namespace MyNpc {

void NextbotView::Attack() {
    if (AudioPlayer3D* sound = _attackSoundPlayer.Get()) sound->Play();
}

void NextbotView::Die() {
    // Only starts the turn to -90 on the local x axis; the two sound changes below don't wait for
    // it.
    if (Engine::Transform* view = _view.Get())
        Engine::Tween::RotateLocalEuler(*view, {-90, 0, 0}, _deathAnimationTime);
    if (AudioPlayer3D* sound = _deathSoundPlayer.Get()) sound->Play();
    if (AudioPlayer3D* loop = _nextbotLoopPlayer.Get()) loop->Stop();
}

}  // namespace MyNpc
