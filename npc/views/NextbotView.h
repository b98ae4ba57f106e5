#pragma once
// A flat-image monster run as a combat NPC: an attack sound, and at death a tilt of the image, a death sound
// and the end of its voice.
#include "npc/views/View.h"

class AudioPlayer3D;

namespace MyNpc {

class NextbotView : public View {
    ENGINE_BEHAVIOUR(NextbotView, View)
public:
    void Move() override {}
    void Attack() override;
    void Die() override;
    void Idle() override {}

private:
    float _deathAnimationTime = 0.3f;
    Engine::Ref<Engine::Transform> _view;
    Engine::Ref<AudioPlayer3D> _nextbotLoopPlayer;
    Engine::Ref<AudioPlayer3D> _attackSoundPlayer;
    Engine::Ref<AudioPlayer3D> _deathSoundPlayer;
};

}  // namespace MyNpc
