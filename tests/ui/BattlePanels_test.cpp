// The battle's panels on the real game: the death, the countdown with its rewarded revive, the death panel
// with the best score, the pause with the look sensitivity, and the Back key's steps.
#include "GameFixture.h"
#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frame/GameModeManager.h"
#include "frame/PlayerData.h"
#include "frame/ScoreCounter.h"
#include "player/character/Loadout.h"
#include "player/character/PlayerController.h"
#include "services/ads/Ads.h"
#include "ui/GamePanel.h"
#include "ui/MenuPanel.h"
#include "ui/UIManager.h"
#include "ui/panels/DeathPanel.h"
#include "ui/panels/PausePanel.h"
#include "ui/panels/RevivePanel.h"
#include "ui/panels/WeaponRespawnPanel.h"

#include <string>
#include <vector>

using namespace GameTest;

namespace {

/// An advertising service whose rewarded videos finish only when the test says so.
class HeldAds : public Engine::Behaviour, public IAdsProvider {
    ENGINE_BEHAVIOUR(HeldAds, Engine::Behaviour)
public:
    // Interstitials finish inside the call; just the rewarded videos are held back.
    void ShowInterstitial(AdPlacement placement, IShowAd* requester) override {
        interstitials.push_back(placement);
        if (requester) requester->OnAdShown();
    }
    // There is room for one waiting requester, so a second request before Finish would replace the
    // first.
    void ShowRewardedVideo(IShowAd* requester, AdPlacement placement) override {
        rewarded.push_back(placement);
        waiting = requester;
    }
    // `waiting` is cleared before the callback, so a new request made from inside OnAdShown is
    // kept and not wiped afterwards. A second Finish with nothing waiting does nothing.
    void Finish() {
        IShowAd* r = waiting;
        waiting = nullptr;
        if (r) r->OnAdShown();
    }
    std::vector<AdPlacement> rewarded, interstitials;
    // Borrowed, not owned: the requester has to stay alive until Finish.
    IShowAd* waiting = nullptr;
};

/// The unarmed-start variant, with the armed switch recorded.
class UnarmedStart : public Loadout::Source {
public:
    bool IsUnarmedStartFeature() const override { return true; }
    bool IsArmedOnSpawn() const override { return armed; }
    // Notes every write, even one that repeats the current value, so a test can check the exact
    // sequence.
    void SetArmedState(bool isArmed) override {
        armed = isArmed;
        armedWrites.push_back(isArmed);
    }
    // The count is what matters: it shows whether a respawn asked for a weapon, though it gets
    // none.
    const WeaponInfo* GetRandomBaseWeapon() override {
        ++baseWeaponsHandedOut;
        return nullptr;
    }
    const WeaponInfo* UnarmedWeapon() override { return nullptr; }

    bool armed = false;
    std::vector<bool> armedWrites;
    int baseWeaponsHandedOut = 0;
};

}  // namespace

ENGINE_REGISTER(HeldAds) {}

class BattlePanelsTest : public GameFixture {
protected:
    // The interface appears only after some frames, so the pointer is taken once the manager
    // exists and knows its GamePanel.
    void SetUp() override {
        GameFixture::SetUp();
        RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
        ui = UIManager::Instance.Get();
    }
    // A source passed to Loadout::Use is a local of the test body and is already gone here. The
    // pointer is dropped first, so nothing that runs in the base teardown can reach it.
    void TearDown() override {
        Loadout::Use(nullptr);
        GameFixture::TearDown();
    }
    // Picks the mode and the level, then waits until the arena is active, its player exists and
    // the battle panel is open. `player` is null before this, so DieAndWaitFor and BodyUp may be
    // used only afterwards.
    void EnterBattle() {
        GameModeManager::Instance->SetHumanGameMode();
        GameModeManager::Instance->SetLevelName("Arena");
        RunUntil([&] {
            return World().ActiveScene()->Name() == "Arena" && PlayerController::Instance &&
                   IsOpen<GamePanel>();
        });
        World().RunFrames(5);
        player = PlayerController::Instance.Get();
    }
    template <class T>
    bool IsOpen() const {
        // A panel under a hidden parent counts as closed, and so does one that does not exist.
        T* panel = ui->GetPanel<T>();
        return panel && panel->GetGameObject().ActiveInHierarchy();
    }
    // A wrong path fails the test here but still returns null, so callers must cope with it.
    Engine::GameObject* Find(const std::string& path) {
        Engine::GameObject* o = World().FindScene("Service")->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    template <class T>
    T* Get(const std::string& path) {
        // An absent object has already been reported by Find, while an absent behaviour gives null
        // without a word. That is why tests assert on the result before using it.
        Engine::GameObject* o = Find(path);
        return o ? o->GetBehaviour<T>() : nullptr;
    }
    std::string TextAt(const std::string& path) {
        auto* t = Get<Engine::UI::Text>(path);
        // The placeholder turns a missing text into a readable mismatch instead of a crash.
        return t ? t->text : "<none>";
    }
    // False means either that no such button exists or that it did not take the click, so most
    // callers assert on it.
    bool Click(const std::string& path) {
        auto* b = Get<Engine::UI::Button>(path);
        return b && b->Click();
    }
    // The "UI" object owns the new behaviour; the returned pointer is good only as long as that
    // object lives.
    HeldAds* InstallHeldAds() {
        Engine::GameObject* o = World().FindScene("Service")->Find("UI");
        auto* ads = o->AddBehaviour<HeldAds>();
        Ads::RegisterProvider(*ads);
        return ads;
    }
    /// Dies and waits for the countdown panel of type T.
    template <class T>
    void DieAndWaitFor() {
        player->Health()->Kill();
        // The panel opens 2 s after the death, about 120 frames at 60 a second, so 200 leaves room
        // to spare.
        RunUntil([&] { return IsOpen<T>(); }, 200);
        World().RunFrames(1);  // the panel's first start binds its buttons
    }
    // The key is held over two frames so the game sees it pressed, then let go for two more so the
    // next tap counts as a new press.
    void TapBack() {
        auto* input = Engine::Input::InputSystem::Find();
        input->PressKey(Engine::Input::Key::Escape);
        World().RunFrames(2);
        input->ReleaseKey(Engine::Input::Key::Escape);
        World().RunFrames(2);
    }
    // Both must hold: a revive that showed the body but left the health marked dead, or the
    // reverse, would be half done.
    bool BodyUp() const { return player->Body()->ActiveSelf() && !player->Health()->IsDeath; }

    UIManager* ui = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(BattlePanelsTest, ADeathOpensTheRevivePanelTwoSecondsLaterAndAWatchedAdRevivesIntoTheRunningBattle) {
    EnterBattle();
    player->Health()->Kill();
    // 115 frames are about 1.92 s, just short of the delay, and the 10 allowed below reach about
    // 2.08 s. Together they pin the opening to 2 s from both sides.
    World().RunFrames(115);
    EXPECT_FALSE(IsOpen<RevivePanel>()) << "not before 2 s";
    RunUntil([&] { return IsOpen<RevivePanel>(); }, 10);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(IsOpen<GamePanel>()) << "the battle panel stays under the countdown";
    EXPECT_EQ(TextAt("UI/RevivePanel/Frame/Countdown/Count"), "5") << "4.9 s left reads 5 at once";
    World().RunFrames(30);

    ASSERT_TRUE(Click("UI/RevivePanel/Frame/ReviveButton"));
    // No advertising service: the request succeeds at once.
    EXPECT_FALSE(IsOpen<RevivePanel>());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(BodyUp());
    EXPECT_FLOAT_EQ(player->Health()->Hp, player->Health()->MaxHp);
    // 360 frames are 6 s, longer than the whole countdown, so one still running would have opened
    // the death panel by now.
    World().RunFrames(360);
    EXPECT_FALSE(IsOpen<DeathPanel>()) << "the stopped countdown never reaches the death panel";
}

TEST_F(BattlePanelsTest, TheCountdownRunsOnRealTimeWhilePausedAndEndsOnTheDeathPanelAboutFiveSecondsLater) {
    EnterBattle();
    DieAndWaitFor<RevivePanel>();
    auto* fill = Get<Engine::UI::Image>("UI/RevivePanel/Frame/Countdown/Fill");
    ASSERT_NE(fill, nullptr);
    // 4.9 s left of 5 s is 0.98.
    EXPECT_NEAR(fill->FillAmount(), 0.98f, 1e-4f);
    int frames = 0;
    std::vector<std::string> seconds;
    // The limit of 400 frames ends the loop if the death panel never comes; the frame count below
    // then fails.
    while (!IsOpen<DeathPanel>() && frames < 400) {
        World().Frame();
        ++frames;
        const std::string s = TextAt("UI/RevivePanel/Frame/Countdown/Count");
        // A reading is kept only when it differs from the last one, so about 60 equal frames give
        // one entry. Once the panel has closed, its leftover text is ignored.
        if (IsOpen<RevivePanel>() && (seconds.empty() || seconds.back() != s)) seconds.push_back(s);
        EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    }
    // Anything from 292 to 308 frames passes. Game time stands still throughout, so the countdown
    // cannot be running on it.
    EXPECT_NEAR(frames, 300, 8) << "5 s at 60 frames a second";
    EXPECT_EQ(seconds, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_FALSE(IsOpen<RevivePanel>());
    EXPECT_FALSE(IsOpen<GamePanel>()) << "the death panel is a full panel";
    EXPECT_FALSE(BodyUp());
}

TEST_F(BattlePanelsTest, AnAdFinishingAfterTheCountdownEndedStillHidesTheRevivePanelAndRevives) {
    EnterBattle();
    HeldAds* ads = InstallHeldAds();
    DieAndWaitFor<RevivePanel>();
    ASSERT_TRUE(Click("UI/RevivePanel/Frame/ReviveButton"));
    EXPECT_EQ(ads->rewarded, std::vector<AdPlacement>{AdPlacement::Revive});
    EXPECT_TRUE(IsOpen<RevivePanel>()) << "the countdown keeps running while the ad plays";
    // The ad is still unfinished when the countdown runs out, so the provider goes on holding its
    // requester while the revive panel is hidden.
    RunUntil([&] { return IsOpen<DeathPanel>(); }, 400);
    EXPECT_FALSE(BodyUp());

    // The callback does all the work before Finish returns; no frame is run before the checks.
    ads->Finish();
    EXPECT_FALSE(IsOpen<RevivePanel>());
    EXPECT_TRUE(BodyUp());
    EXPECT_FALSE(IsOpen<DeathPanel>()) << "the revived player plays on, not behind the death panel";
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(BattlePanelsTest, TheDeathPanelShowsScoreAndBestAndStoresOnlyABetterScore) {
    EnterBattle();
    // 90 frames are 1.5 s. The score must be above zero, since one case below stores a best of one
    // less.
    World().RunFrames(90);  // a score of a second or two
    const int score = ScoreCounter::Instance->Score();
    ASSERT_GT(score, 0);
    // An equal best is not a record. With a best of score - 1 the panel shows that old value,
    // while the stored one becomes the score. A best 5 higher stays as it is.
    const struct {
        int best;
        bool record;
    } cases[] = {{score, false}, {score - 1, true}, {score + 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.best);
        PlayerData::SetMaxScore(c.best);
        // The panel is opened directly, without a death, so the same score can be judged in each
        // pass.
        ui->ShowPanel<DeathPanel>();
        EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
        EXPECT_FALSE(ScoreCounter::Instance->IsActive()) << "game over reached the score counter";
        EXPECT_EQ(ScoreCounter::Instance->Score(), score);
        EXPECT_EQ(TextAt("UI/DeathPanel/Frame/Score"), std::to_string(score));
        EXPECT_EQ(TextAt("UI/DeathPanel/Frame/Best"), std::to_string(c.best))
            << "the old best, even on a record";
        EXPECT_EQ(Find("UI/DeathPanel/Frame/NewRecord")->ActiveSelf(), c.record);
        EXPECT_EQ(PlayerData::MaxScore(), c.record ? score : c.best);
        World().RunFrames(2);
        // Hiding sets the time scale back to 1, so the next pass really tests that showing the
        // panel stops time.
        ui->GetPanel<DeathPanel>()->Hide();
        EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    }
    ui->ShowPanel<DeathPanel>();
    ASSERT_TRUE(Click("UI/DeathPanel/Frame/RestartButton"));
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    // The restart takes some frames, and the score counter may be absent meanwhile, so its
    // instance is tested before it is used.
    RunUntil(
        [&] { return IsOpen<GamePanel>() && ScoreCounter::Instance && ScoreCounter::Instance->IsActive(); });
}

TEST_F(BattlePanelsTest, AnUnarmedStartRespawnsFromTheWeaponPanelArmedOnlyAfterTheAd) {
    UnarmedStart loadout;
    // Set before the battle starts, so the first spawn already asks this source.
    Loadout::Use(&loadout);
    EnterBattle();
    HeldAds* ads = InstallHeldAds();
    // The start of the battle may ask for a weapon itself, so later counts are compared with this
    // one and not with zero.
    const int handedOutAtStart = loadout.baseWeaponsHandedOut;

    // The unarmed start is what selects this panel in place of the usual revive panel.
    DieAndWaitFor<WeaponRespawnPanel>();
    EXPECT_FALSE(IsOpen<RevivePanel>());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    ASSERT_TRUE(Click("UI/WeaponRespawnPanel/Frame/SkipButton"));
    EXPECT_TRUE(BodyUp());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(loadout.baseWeaponsHandedOut, handedOutAtStart) << "skipped: bare hands";
    EXPECT_EQ(ads->interstitials, std::vector<AdPlacement>{AdPlacement::Revive}) << "the revive interstitial";

    World().RunFrames(200);  // past the invulnerability
    DieAndWaitFor<WeaponRespawnPanel>();
    ASSERT_TRUE(Click("UI/WeaponRespawnPanel/Frame/AdButton"));
    EXPECT_EQ(ads->rewarded, std::vector<AdPlacement>{AdPlacement::WeaponOnStart});
    ads->Finish();
    EXPECT_TRUE(BodyUp());
    EXPECT_EQ(loadout.baseWeaponsHandedOut, handedOutAtStart + 1) << "armed for the ad";
    // The list covers the whole test, so neither the start nor the skipped respawn wrote anything.
    // The watched ad sets the state to true, and the spawn that uses it sets it back to false.
    EXPECT_EQ(loadout.armedWrites, (std::vector<bool>{true, false})) << "the armed spawn is used up";
}

TEST_F(BattlePanelsTest, ThePauseSliderStoresTheClampedSensitivity) {
    EnterBattle();
    // Stored before the pause opens, so the slider must pick it up on opening.
    PlayerData::SetLookSense(1.5f);
    ui->GetPanel<GamePanel>()->OnPauseButton();
    ASSERT_TRUE(IsOpen<PausePanel>());
    EXPECT_TRUE(IsOpen<GamePanel>()) << "the pause opens over the battle panel";
    auto* slider = Get<Engine::UI::Slider>("UI/PausePanel/Frame/Sensitivity/Slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->Value(), 1.5f);
    World().RunFrames(2);  // the panel's first start binds its controls

    slider->SetValue(2.25f);
    EXPECT_FLOAT_EQ(PlayerData::LookSense(), 2.25f);
    // Pairs of given and stored values: 5 is cut to 3, 0.1 is raised to 0.3, and 0.8 lies within
    // the range and stays. The handler is called directly, so its own clamping is tested whatever
    // limits the slider has.
    const std::pair<float, float> stored[] = {{5.0f, 3.0f}, {0.1f, 0.3f}, {0.8f, 0.8f}};
    for (const auto& [value, expected] : stored) {
        ui->GetPanel<PausePanel>()->OnSenseSlider(value);
        EXPECT_FLOAT_EQ(PlayerData::LookSense(), expected) << value;
    }
    ASSERT_TRUE(Click("UI/PausePanel/Frame/ResumeButton"));
    EXPECT_FALSE(IsOpen<PausePanel>());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    ui->GetPanel<GamePanel>()->OnPauseButton();
    // The slider was last moved to 2.25 and the handler last stored 0.8, so reading 0.8 shows that
    // opening the panel reloads the stored value.
    EXPECT_FLOAT_EQ(Get<Engine::UI::Slider>("UI/PausePanel/Frame/Sensitivity/Slider")->Value(), 0.8f);
}

TEST_F(BattlePanelsTest, BackStepsFromTheMapListToTheMenuAndPausesAndResumesTheBattle) {
    ui->ShowPanel<MenuPanel>();
    ASSERT_TRUE(Click("UI/MenuPanel/HumansButton"));
    ASSERT_TRUE(IsOpen<LevelsPanel>());
    TapBack();
    EXPECT_TRUE(IsOpen<MenuPanel>());
    EXPECT_FALSE(IsOpen<LevelsPanel>());
    // A second tap with the menu on top must change nothing.
    TapBack();
    EXPECT_TRUE(IsOpen<MenuPanel>()) << "nothing behind the menu";

    EnterBattle();
    TapBack();
    EXPECT_TRUE(IsOpen<PausePanel>());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    TapBack();
    EXPECT_FALSE(IsOpen<PausePanel>());
    EXPECT_TRUE(IsOpen<GamePanel>());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);

    // Back pauses the running battle, as shown above; during the countdown and on the death panel
    // the same key must open nothing.
    DieAndWaitFor<RevivePanel>();
    TapBack();
    EXPECT_TRUE(IsOpen<RevivePanel>()) << "the countdown is left only through its buttons";
    EXPECT_FALSE(IsOpen<PausePanel>());
    ASSERT_TRUE(Click("UI/RevivePanel/Frame/ContinueButton"));
    ASSERT_TRUE(IsOpen<DeathPanel>());
    TapBack();
    EXPECT_TRUE(IsOpen<DeathPanel>());
    EXPECT_FALSE(IsOpen<PausePanel>());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
}
