#pragma once
// A toilet run as a combat NPC: an animated attack with its sound, and at death a kill sound, an explosion,
// flying debris and the whole NPC gone at once.
#include "npc/views/View.h"

#include <vector>

class AudioClipSO;
class AudioPlayer3D;
namespace Engine {
class Template;
}
namespace Engine::Animation {
class Animator;
}

namespace MyNpc {

class ToiletView : public View {
    ENGINE_BEHAVIOUR(ToiletView, View)
public:
    static constexpr const char* AttackTriggerName = "Attack";
    static constexpr const char* DeathBoolName = "Death";

    void Move() override {}
    void Attack() override;
    void Die() override;
    void Idle() override {}
    /// For animation and scene events.
    void PlayDeathSound();
    void HideView();
    Engine::Animation::Animator* Anim();

private:
    Engine::Ref<Engine::Transform> _view;
    Engine::Ref<AudioPlayer3D> _attackSoundPlayer;
    Engine::Ref<AudioPlayer3D> _deathSoundPlayer;
    std::vector<Engine::Ref<Engine::GameObject>> _disableOnDeathList;
    Engine::Ref<Engine::Animation::Animator> _anim;
    const AudioClipSO* killAudioClip = nullptr;
    Engine::Template* explosionFX = nullptr;
    Engine::Template* toiletCrashed = nullptr;
};

}  // namespace MyNpc
