#pragma once
// Everything the game remembers between launches, over the stored settings. Every setter writes its key and
// saves before it returns.
#include "engine/core/Event.h"

#include <string>
#include <string_view>

class PlayerData {
public:
    static inline Engine::Event<> MoneyChangedEvent;
    static inline Engine::Event<> LevelChangedEvent;
    static inline Engine::Event<> ExpChangedEvent;

    static constexpr int _levelsExpBase = 1000;

    static int Money();
    static int MaxScore();
    static void SetMaxScore(int value);
    static float LookSense();
    /// Clamped to 0.3 .. 3 on write.
    static void SetLookSense(float value);
    static bool IsLanguageSelected();
    static int Language();
    static int ExpLevel();
    static void SetExpLevel(int value);
    static int Experience();
    /// Writes, checks for a level-up, then raises ExpChangedEvent.
    static void SetExperience(int value);
    static int LastChosenNextbot();
    static void SetLastChosenNextbot(int value);
    static int UnlockAgentModeAdsCounter();
    static void SetUnlockAgentModeAdsCounter(int value);
    static int UnlockToiletModeAdsCounter();
    static void SetUnlockToiletModeAdsCounter(int value);
    static bool IsItemBought(std::string_view itemId);
    static void SetItemBought(std::string_view itemId);
    static bool IsRemoveAllWandMeButtonUsed();
    static void SetRemoveAllWandMeButtonUsed(bool value);
    static bool IsSpawnMenuTutorialDone();
    static void SetSpawnMenuTutorialDone(bool value);
    static int LastCompleteStoryLevel();
    static void SetLastCompleteStoryLevel(int value);

    /// Experience needed to leave the current level: 1000 + 200 x level (at most the largest integer).
    static int CurrentLevelExp();
    /// Experience / CurrentLevelExp.
    static float LevelProgress();
    /// At `exp` of CurrentLevelExp or more: stores the remainder after as many whole levels as fit, all
    /// against the current requirement, raises ExpChangedEvent, then raises the level by that many.
    static void CheckLevelUp(int exp);
};
