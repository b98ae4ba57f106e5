#pragma once
// A human or agent the player's monster hunts: a random scream at death and the experience label its
// hits show.
#include "combat/IAddExpLabel.h"
#include "engine/core/Behaviour.h"

#include <vector>

class AddExpUI;
class HealthController;
namespace Engine::Audio {
class AudioSource;
class ClipAsset;
}  // namespace Engine::Audio

class Human : public Engine::Behaviour, public IAddExpLabel {
    ENGINE_BEHAVIOUR(Human, Engine::Behaviour)
public:
    void OnCreate() override;
    void OnDisable() override;
    void PlayRandomDeathSound();
    /// Shows the label unless it is already flying (a flight is never restarted).
    void ShowAddExpUI() override;
    /// The sandbox's grab hook: a human has nothing to stop.
    void StopBehaviour() {}

private:
    Engine::Ref<AddExpUI> addExpUI;
    std::vector<Engine::Audio::ClipAsset*> deathAudioClips;
    Engine::Ref<Engine::Audio::AudioSource> auidoSource;
    Engine::Ref<HealthController> healthController;
};
