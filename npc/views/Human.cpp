/*
 * Plays a random clip when the human's health controller raises its death event, and shows the
 * experience label on request. Creation subscribes and disabling unsubscribes. A reference left
 * empty turns the step that needs it into a no-op.
 */
#include "npc/views/Human.h"

#include "combat/HealthController.h"
#include "engine/audio/behaviours/AudioSource.h"
#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "frame/MyUtility.h"
#include "ui/widgets/AddExpUI.h"

#include <random>

ENGINE_REGISTER(Human) {
    t.Field("addExpUI", &Human::addExpUI)
        .Field("deathAudioClips", &Human::deathAudioClips)
        .Field("auidoSource", &Human::auidoSource)
        .Field("healthController", &Human::healthController);
    t.Method("PlayRandomDeathSound", &Human::PlayRandomDeathSound)
        .Method("ShowAddExpUI", &Human::ShowAddExpUI)
        .Method("StopBehaviour", &Human::StopBehaviour);
}

void Human::OnCreate() {
    // Only once: a human disabled once stays silent at its death.
    if (HealthController* health = healthController.Get())
        health->DeathEvent.Subscribe<&Human::PlayRandomDeathSound>(this);
}

void Human::OnDisable() {
    if (HealthController* health = healthController.Get())
        health->DeathEvent.Unsubscribe<&Human::PlayRandomDeathSound>(this);
}

void Human::PlayRandomDeathSound() {
    Engine::Audio::AudioSource* source = auidoSource.Get();
    // This test must come before the pick: with no clips, size() - 1 would wrap round to the
    // largest size_t and the index would run past the end.
    if (deathAudioClips.empty() || !source) return;
    std::uniform_int_distribution<size_t> pick(0, deathAudioClips.size() - 1);
    source->SetClip(deathAudioClips[pick(StaticFunctions::Random())]);
    source->Play();
}

void Human::ShowAddExpUI() {
    AddExpUI* label = addExpUI.Get();
    // An active label object counts as still in flight, so the request is dropped, not queued.
    if (label && !label->GetGameObject().ActiveSelf()) label->Show();
}
