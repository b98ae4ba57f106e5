// Stored player data, the experience arithmetic, and the two battle counters.
#include "frame/PlayerData.h"
#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/settings/Settings.h"
#include "frame/ExpManager.h"
#include "frame/SceneLoader.h"
#include "frame/ScoreCounter.h"
#include "frame/events/EventInfo.h"

#include <climits>
#include <string>
#include <vector>

using namespace GameTest;

class PlayerDataTest : public WorldFixture {};

TEST_F(PlayerDataTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(PlayerData::Money(), 0);
    EXPECT_EQ(PlayerData::MaxScore(), 0);
    EXPECT_FLOAT_EQ(PlayerData::LookSense(), 1.0f);
    EXPECT_EQ(PlayerData::ExpLevel(), 0);
    EXPECT_EQ(PlayerData::Experience(), 0);
    EXPECT_EQ(PlayerData::LastChosenNextbot(), 0);
    // The default is -1, so a stored 0 stays distinct from nothing stored.
    EXPECT_EQ(PlayerData::LastCompleteStoryLevel(), -1);
    EXPECT_EQ(PlayerData::Language(), 10);
    EXPECT_FALSE(PlayerData::IsLanguageSelected());
    EXPECT_FALSE(PlayerData::IsRemoveAllWandMeButtonUsed());
    EXPECT_FALSE(PlayerData::IsSpawnMenuTutorialDone());
    EXPECT_EQ(PlayerData::UnlockAgentModeAdsCounter(), 0);
    EXPECT_EQ(PlayerData::UnlockToiletModeAdsCounter(), 0);
    EXPECT_EQ(PlayerData::CurrentLevelExp(), 1000);
}

TEST_F(PlayerDataTest, ExperienceLevelsUpWithTheRemainderAndRaisesEventsInOrder) {
    struct Case {
        // The start value is written straight to the settings, while set goes through
        // SetExperience. The events list holds what a listener would read at the moment of each
        // event.
        int level, start, set;
        int wantLevel, wantExp;
        std::vector<std::string> events;
    };
    // In the first row 1050 - 1000 leaves 50 and level 1. The first experience event already reads
    // the remainder, the level event follows, and a second experience event closes the change. In
    // the last row level 2 needs 1400, so 1399 falls one short and raises a single event.
    const Case cases[] = {
        {0, 950, 1050, 1, 50, {"exp 50", "level 1", "exp 50"}},
        {0, 0, 1000, 1, 0, {"exp 0", "level 1", "exp 0"}},
        // Two and a half levels at level 0: every level comes off against the level-0 requirement, and
        // the level is raised once, by both.
        {0, 0, 2500, 2, 500, {"exp 500", "level 2", "exp 500"}},
        {2, 0, 1399, 2, 1399, {"exp 1399"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Writing the settings directly sets the starting point without going through the setters,
        // and it happens before the subscriptions, so none of it reaches the events list.
        Engine::Settings::SetInt("ExpLevel", c.level);
        Engine::Settings::SetInt("Experience", c.start);
        std::vector<std::string> events;
        auto e = PlayerData::ExpChangedEvent.Subscribe(
            [&] { events.push_back("exp " + std::to_string(PlayerData::Experience())); });
        auto l = PlayerData::LevelChangedEvent.Subscribe(
            [&] { events.push_back("level " + std::to_string(PlayerData::ExpLevel())); });
        PlayerData::SetExperience(c.set);
        // The handlers hold references to this iteration's events vector, so they must be removed
        // before it goes out of scope.
        PlayerData::ExpChangedEvent.Unsubscribe(e);
        PlayerData::LevelChangedEvent.Unsubscribe(l);
        EXPECT_EQ(PlayerData::ExpLevel(), c.wantLevel);
        EXPECT_EQ(PlayerData::Experience(), c.wantExp);
        EXPECT_EQ(events, c.events);
    }
    // The requirement is 1000 + 0.2 x 1000 x level: 1200 at level 1 and 1400 at level 2. Progress
    // is then 700 / 1400 = 0.5.
    Engine::Settings::SetInt("ExpLevel", 1);
    EXPECT_EQ(PlayerData::CurrentLevelExp(), 1200);
    Engine::Settings::SetInt("ExpLevel", 2);
    EXPECT_EQ(PlayerData::CurrentLevelExp(), 1400);
    Engine::Settings::SetInt("Experience", 700);
    EXPECT_FLOAT_EQ(PlayerData::LevelProgress(), 0.5f);
}

TEST_F(PlayerDataTest, HugeStoredExperienceLevelsUpAtOnceAndOddStoredLevelsNeverHang) {
    struct Case {
        int level, set;
        int wantLevel, wantExp;
        // Counts events, not levels gained: a jump of two million levels still raises just one.
        int levelChanges;
    };
    // In the second row the requirement is 600,001,000, which fits three times into INT_MAX, hence
    // level 3000003 and the subtraction for the remainder. In the third, requirement and
    // experience are equal, so one level comes off and 0 remains; the event is raised although the
    // level number cannot grow. In the last, 1000 + 0.2 x 1000 x -5 is 0.
    const Case cases[] = {
        // Over two million levels' worth at level 0, all against its requirement of 1000.
        {0, INT_MAX, 2147483, 647, 1},
        // 1000 x 3,000,000 does not fit 32 bits: the requirement is still 1000 + 0.2 x that product.
        {3000000, INT_MAX, 3000003, INT_MAX - 3 * 600001000, 1},
        // A requirement past the integer range is the largest one; the level stops at the largest too.
        {INT_MAX, INT_MAX, INT_MAX, 0, 1},
        // Level -5 requires nothing, so no amount of experience may count as levels.
        {-5, 5000, -5, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Engine::Settings::SetInt("ExpLevel", c.level);
        int levelChanges = 0;
        auto l = PlayerData::LevelChangedEvent.Subscribe([&] { ++levelChanges; });
        Engine::Log::Capture log;
        PlayerData::SetExperience(c.set);
        PlayerData::LevelChangedEvent.Unsubscribe(l);
        EXPECT_EQ(PlayerData::ExpLevel(), c.wantLevel);
        EXPECT_EQ(PlayerData::Experience(), c.wantExp);
        EXPECT_EQ(levelChanges, c.levelChanges);
        // Asked at the level just reached, so the large levels go through the requirement formula
        // once more. The negative level is left out because its requirement is 0.
        if (c.wantLevel >= 0) {
            EXPECT_GE(PlayerData::CurrentLevelExp(), 1000) << "computed without overflow";
        }
        // Among these cases only the one with no requirement changes no level, and it must say so
        // with exactly one error; the others must log none.
        EXPECT_EQ(log.Count(Engine::Log::Level::Error), c.levelChanges == 0 ? 1u : 0u);
        if (c.levelChanges == 0) {
            EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "level -5"));
        }
    }
}

TEST_F(PlayerDataTest, SettersStoreTheirKeysAndClampAndFlagsNeedExactlyOne) {
    // The range is 0.3 to 3. The upper bound is read from the settings, not through the getter,
    // which shows that the value is clamped before it is stored.
    PlayerData::SetLookSense(0.1f);
    EXPECT_FLOAT_EQ(PlayerData::LookSense(), 0.3f);
    PlayerData::SetLookSense(5);
    EXPECT_FLOAT_EQ(Engine::Settings::GetFloat("LookSense", 0), 3.0f);
    EXPECT_FALSE(PlayerData::IsItemBought("rocket"));
    PlayerData::SetItemBought("rocket");
    EXPECT_TRUE(PlayerData::IsItemBought("rocket"));
    // The key is "IsBought_" followed by the item id exactly as passed, so ids that differ in case
    // are separate items.
    EXPECT_EQ(Engine::Settings::GetInt("IsBought_rocket", 0), 1);
    EXPECT_FALSE(PlayerData::IsItemBought("Rocket")) << "keys are case-sensitive";
    // A flag is true only when the stored number is 1, so 2 reads as false.
    Engine::Settings::SetInt("IsLanguageSelected", 2);
    EXPECT_FALSE(PlayerData::IsLanguageSelected());
    Engine::Settings::SetInt("IsLanguageSelected", 1);
    EXPECT_TRUE(PlayerData::IsLanguageSelected());
    PlayerData::SetUnlockAgentModeAdsCounter(2);
    // The stored key does not follow the setter's name. Changing it would make counts already
    // saved under it unreadable.
    EXPECT_EQ(Engine::Settings::GetInt("vortlek_unlock_ads_counter", 0), 2);
    PlayerData::SetLastCompleteStoryLevel(3);
    EXPECT_EQ(Engine::Settings::GetInt("LastCompleteStoryLevel", 0), 3);

    // On disk when the setter returns: a fresh store on the same file reads it back.
    PlayerData::SetMaxScore(77);
    // A second store has to read the file, so a value held only in the first store's memory would
    // not show up here.
    auto reopened = Engine::Settings::Store::Open(Engine::Settings::CurrentFile());
    EXPECT_EQ(reopened->GetInt("MaxScore", 0), 77);
}

TEST_F(PlayerDataTest, ExpManagerAddsPerKillAndScoreCounterCounts) {
    Engine::Scene* scene = LoadScene("Battle", R"({"objects": [
        {"name": "Exp", "behaviours": [{"type": "ExpManager"}]},
        {"name": "Score", "behaviours": [{"type": "ScoreCounter", "_scoreGainPerSec": 3,
                                          "_scoreGainPerKill": 10, "_scoreGainPerHumanKill": 4}]}]})");
    auto* exp = scene->Find("Exp")->GetBehaviour<ExpManager>();
    auto* score = scene->Find("Score")->GetBehaviour<ScoreCounter>();
    int changed = 0, levelUps = 0;
    exp->onExpChanged.Subscribe([&] { ++changed; });
    exp->LevelUpEvent.Subscribe([&] { ++levelUps; });
    _world->Frame();  // start: counting on, level-up subscription made
    // A kill adds 100: 950 + 100 passes the 1000 needed at level 0 and leaves 50. The manager
    // reports one change, although PlayerData raises its experience event twice on a level-up.
    Engine::Settings::SetInt("Experience", 950);
    exp->HandleNextbotKilledEvent({});
    EXPECT_EQ(PlayerData::Experience(), 50);
    EXPECT_EQ(PlayerData::ExpLevel(), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(levelUps, 1);
    // Back at level 0, INT_MAX - 50 plus 100 would overflow. Held at INT_MAX it gives 2147483
    // levels of 1000 and 647 left over.
    Engine::Settings::SetInt("ExpLevel", 0);
    Engine::Settings::SetInt("Experience", INT_MAX - 50);
    exp->HandleNextbotKilledEvent({});  // the sum stops at the largest experience instead of wrapping
    EXPECT_EQ(PlayerData::ExpLevel(), 2147483);
    EXPECT_EQ(PlayerData::Experience(), 647);

    score->HandleNextbotKilledEvent({});
    score->HandleHumanKilledByPlayerEvent();
    // The baseline is taken after both kills, so the checks below see only what time adds.
    const int afterKills = score->Score();
    Engine::Time::SetTimeScale(0);
    _world->RunFrames(30);
    EXPECT_EQ(score->Score(), afterKills) << "a paused game adds nothing";
    Engine::Time::SetTimeScale(1);
    _world->RunFrames(60);  // one second at 3 per second, plus what the first frame added
    // The tolerance of 1 is needed because the score is rounded up, and the fraction left by the
    // first frame can move the result across a whole number.
    EXPECT_NEAR(score->Score(), afterKills + 3, 1);
    score->HandleGameOverEvent({});
    const int atGameOver = score->Score();
    _world->RunFrames(60);
    EXPECT_EQ(score->Score(), atGameOver);
    score->HandleNextbotKilledEvent({});
    EXPECT_EQ(score->Score(), atGameOver + 10) << "kills still add after game over";
}

TEST_F(PlayerDataTest, ScoreRoundsUp) {
    Engine::Scene* scene = LoadScene("Battle", R"({"objects": [
        {"name": "Score", "behaviours": [{"type": "ScoreCounter", "_scoreGainPerSec": 10.2}]}]})");
    auto* score = scene->Find("Score")->GetBehaviour<ScoreCounter>();
    // This frame counts as one tick, so 59 more make the full 60.
    _world->Frame();  // starts; the first tick comes with this frame
    // 60 frames of 1/60 s at 10.2 per second: 10.2 points, shown as 11.
    _world->RunFrames(59);
    // Truncating or rounding to the nearest would both give 10, so 11 can only come from rounding
    // up.
    EXPECT_EQ(score->Score(), 11);
}

TEST(StaticEventsTest, SubscriptionsToTheGamesStaticEventsEndWithTheirWorld) {
    {
        // The inner scope destroys the world before the checks. Nothing is unsubscribed by hand,
        // because the events are static and outlive the world; its end has to clear them.
        Engine::World world;
        PlayerData::LevelChangedEvent.Subscribe([] {});
        SceneLoader::SceneLoadedEvent.Subscribe([](const std::string&) {});
        MyEventSystem::EventManager::GlobalSendEvent.Subscribe(
            [](const MyEventSystem::EventInfo*, const std::any&) {});
    }
    EXPECT_FALSE(PlayerData::LevelChangedEvent.HasSubscribers());
    EXPECT_FALSE(SceneLoader::SceneLoadedEvent.HasSubscribers());
    EXPECT_FALSE(MyEventSystem::EventManager::GlobalSendEvent.HasSubscribers());
}
