#pragma once
// Experience per kill and the level-up sound. Lives beside the interface that shows experience.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <any>

class AudioClipSO;

class ExpManager : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(ExpManager, Engine::Behaviour)
public:
    int expPerEnemy = 100;
    /// A plain multicast field the experience indicator adds itself to.
    Engine::Event<> onExpChanged;
    /// Raised on every level change, after the level-up sound was asked for.
    Engine::Event<> LevelUpEvent;
    AudioClipSO* levelUpAudioClip = nullptr;

    void OnStart() override;
    void HandleNextbotKilledEvent(std::any payload);
    void HandleHumanKilledByPlayerNextbot(std::any payload);
    void HandleExpChanged();
    /// Plays the level-up sound through the audio manager, when there is one.
    void LevelUp();
};
