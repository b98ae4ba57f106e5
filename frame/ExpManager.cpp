#include "frame/ExpManager.h"

#include "audio/AudioClipSO.h"
#include "audio/AudioManager.h"
#include "engine/core/ReflectImpl.h"
#include "frame/PlayerData.h"

ENGINE_REGISTER(ExpManager) {
    t.Field("expPerEnemy", &ExpManager::expPerEnemy).Field("levelUpAudioClip", &ExpManager::levelUpAudioClip);
    t.Method("HandleNextbotKilledEvent", &ExpManager::HandleNextbotKilledEvent)
        .Method("HandleHumanKilledByPlayerNextbot", &ExpManager::HandleHumanKilledByPlayerNextbot)
        .Method("HandleExpChanged", &ExpManager::HandleExpChanged);
}

void ExpManager::OnStart() {
    PlayerData::LevelChangedEvent.Subscribe<&ExpManager::LevelUp>(this);
}

void ExpManager::HandleNextbotKilledEvent(std::any) {
    HandleExpChanged();
}
void ExpManager::HandleHumanKilledByPlayerNextbot(std::any) {
    HandleExpChanged();
}

void ExpManager::HandleExpChanged() {
    PlayerData::SetExperience(PlayerData::Experience() + expPerEnemy);
    if (onExpChanged.HasSubscribers()) onExpChanged.Raise();
}

void ExpManager::LevelUp() {
    LevelUpEvent.Raise();
}
