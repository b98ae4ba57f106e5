#include "frame/PlayerData.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/settings/Settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Settings = Engine::Settings;

namespace {

[[maybe_unused]] const bool kEventsResetWithEachWorld = Engine::ResetWithEachWorld([] {
    PlayerData::MoneyChangedEvent.Clear();
    PlayerData::LevelChangedEvent.Clear();
    PlayerData::ExpChangedEvent.Clear();
});

void WriteInt(std::string_view key, int value) {
    Settings::SetInt(key, value);
    Settings::Save();
}

// Integer flags are true only when exactly 1.
bool ReadFlag(std::string_view key) {
    return Settings::GetInt(key, 0) == 1;
}

}  // namespace

int PlayerData::Money() {
    return Settings::GetInt("Money", 0);
}
int PlayerData::MaxScore() {
    return Settings::GetInt("MaxScore", 0);
}
void PlayerData::SetMaxScore(int value) {
    WriteInt("MaxScore", value);
}

float PlayerData::LookSense() {
    return Settings::GetFloat("LookSense", 1.0f);
}
void PlayerData::SetLookSense(float value) {
    Settings::SetFloat("LookSense", std::clamp(value, 0.3f, 3.0f));
    Settings::Save();
}

bool PlayerData::IsLanguageSelected() {
    return ReadFlag("IsLanguageSelected");
}
int PlayerData::Language() {
    return Settings::GetInt("Language", 10);
}

int PlayerData::ExpLevel() {
    return Settings::GetInt("ExpLevel", 0);
}
void PlayerData::SetExpLevel(int value) {
    WriteInt("ExpLevel", value);
    LevelChangedEvent.Raise();
}

int PlayerData::Experience() {
    return Settings::GetInt("Experience", 0);
}
void PlayerData::SetExperience(int value) {
    WriteInt("Experience", value);
    CheckLevelUp(value);
    ExpChangedEvent.Raise();
}

int PlayerData::LastChosenNextbot() {
    return Settings::GetInt("LastNextbot", 0);
}
void PlayerData::SetLastChosenNextbot(int value) {
    WriteInt("LastNextbot", value);
}

int PlayerData::UnlockAgentModeAdsCounter() {
    return Settings::GetInt("vortlek_unlock_ads_counter", 0);
}
void PlayerData::SetUnlockAgentModeAdsCounter(int value) {
    WriteInt("vortlek_unlock_ads_counter", value);
}
int PlayerData::UnlockToiletModeAdsCounter() {
    return Settings::GetInt("toilet_mode_unlock_ads_counter", 0);
}
void PlayerData::SetUnlockToiletModeAdsCounter(int value) {
    WriteInt("toilet_mode_unlock_ads_counter", value);
}

bool PlayerData::IsItemBought(std::string_view itemId) {
    return ReadFlag("IsBought_" + std::string(itemId));
}
void PlayerData::SetItemBought(std::string_view itemId) {
    WriteInt("IsBought_" + std::string(itemId), 1);
}

bool PlayerData::IsRemoveAllWandMeButtonUsed() {
    return ReadFlag("IsRemoveAllWandMeButtonUsed");
}
void PlayerData::SetRemoveAllWandMeButtonUsed(bool value) {
    WriteInt("IsRemoveAllWandMeButtonUsed", value ? 1 : 0);
}
bool PlayerData::IsSpawnMenuTutorialDone() {
    return ReadFlag("IsSpawnMenuTutorialDone");
}
void PlayerData::SetSpawnMenuTutorialDone(bool value) {
    WriteInt("IsSpawnMenuTutorialDone", value ? 1 : 0);
}

int PlayerData::LastCompleteStoryLevel() {
    return Settings::GetInt("LastCompleteStoryLevel", -1);
}
void PlayerData::SetLastCompleteStoryLevel(int value) {
    WriteInt("LastCompleteStoryLevel", value);
}

int PlayerData::CurrentLevelExp() {
    // Integer product, to float, times 0.2f, rounded to nearest with ties to even. The product is taken in
    // 64 bits so that a level past two million still has its requirement; one past the integer range reads
    // as the largest integer.
    const int64_t product = int64_t{_levelsExpBase} * ExpLevel();
    const float scaled = static_cast<float>(product) * 0.2f;
    const double need = _levelsExpBase + static_cast<double>(std::nearbyint(scaled));
    return static_cast<int>(std::clamp(need, double{INT_MIN}, double{INT_MAX}));
}

float PlayerData::LevelProgress() {
    return static_cast<float>(Experience()) / static_cast<float>(CurrentLevelExp());
}

void PlayerData::CheckLevelUp(int exp) {
    // Every whole level comes off against the requirement of the level held now, because the level is
    // raised only once they all have. Taken in one step rather than one nested check per level, so that a
    // huge stored experience costs two writes and no deep calls.
    const int need = CurrentLevelExp();
    if (need <= 0) {
        Engine::Log::Error(
            "PlayerData: the stored level {} requires no experience; {} experience is not "
            "counted as levels",
            ExpLevel(), exp);
        return;
    }
    if (exp < need) return;
    const int levels = exp / need;
    WriteInt("Experience", exp - levels * need);
    ExpChangedEvent.Raise();
    SetExpLevel(static_cast<int>(std::min<int64_t>(int64_t{ExpLevel()} + levels, INT_MAX)));
}
