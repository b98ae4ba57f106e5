/*
 * Adds experience for each kill and announces level-ups. Both kill handlers ignore their argument
 * and go through HandleExpChanged(), while LevelUp() runs when PlayerData raises its level event.
 */
#include "frame/ExpManager.h"

#include "audio/AudioClipSO.h"
#include "audio/AudioManager.h"
#include "engine/core/ReflectImpl.h"
#include "frame/PlayerData.h"

#include <algorithm>
#include <climits>
#include <cstdint>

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
    // Saturating, so that a stored experience near the integer maximum never wraps round to a negative one.
    const int64_t sum = int64_t{PlayerData::Experience()} + expPerEnemy;
    // With 2147483640 stored and 10 gained, the 64-bit sum is 2147483650, which is clamped to
    // 2147483647.
    PlayerData::SetExperience(static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX)));
    if (onExpChanged.HasSubscribers()) onExpChanged.Raise();
}

void ExpManager::LevelUp() {
    // With no audio manager only the sound is skipped, and LevelUpEvent is still raised.
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySound(levelUpAudioClip);
    LevelUpEvent.Raise();
}
