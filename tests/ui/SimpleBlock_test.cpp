// The show/hide block: callbacks on every hide, timed hides on real time that restart.
#include "WidgetFixture.h"
#include "ui/widgets/SimpleBlockUI.h"

#include "engine/ui/Button.h"

using namespace GameTest;

// SetUp loads one inactive block, so each test starts from hidden. The pointer belongs to that
// scene and is looked up once, after the load.
class SimpleBlockTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        Load(R"({"objects": [{"name": "Block", "active": false, "behaviours": [
            {"type": "SimpleBlockUI", "_reportAnalytics": true}]}]})");
        block = Get<SimpleBlockUI>("Block");
    }
    SimpleBlockUI* block = nullptr;
};

TEST_F(SimpleBlockTest, ShowAndHideSwitchTheOwnObject) {
    EXPECT_FALSE(block->IsShown());
    block->Show();
    EXPECT_TRUE(block->IsShown());
    EXPECT_TRUE(block->GetGameObject().ActiveInHierarchy());
    block->Hide();
    EXPECT_FALSE(block->IsShown());
}

TEST_F(SimpleBlockTest, TheCloseCallbackStaysAndRunsOnEveryHide) {
    int closed = 0;
    block->Show([&] { ++closed; });
    EXPECT_EQ(closed, 0);
    block->Hide();
    EXPECT_EQ(closed, 1);
    block->Hide();
    EXPECT_EQ(closed, 2) << "a second hide of a hidden block runs the stored callback again";
    // A Show without arguments keeps the callback given earlier: the count goes from 2 to 3 on the
    // next hide.
    block->Show();
    block->Hide();
    EXPECT_EQ(closed, 3);
}

TEST_F(SimpleBlockTest, ACallbackMayReopenTheBlockWithAnotherCallback) {
    int first = 0, second = 0;
    block->Show([&] {
        ++first;
        // This runs inside Hide. The block stays open afterwards only because Hide switches the
        // object off before it calls the callback, and the new callback must survive the end of
        // the old one.
        block->Show([&] { ++second; });
    });
    block->Hide();
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(block->IsShown());
    block->Hide();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(SimpleBlockTest, ATimedShowHidesAfterItsTimeEvenWhilePaused) {
    int closed = 0;
    block->Show([&] { ++closed; });
    Engine::Time::SetTimeScale(0);
    // The timed Show takes no callback, so the one stored by the Show before it must still run
    // when the timer hides the block. With the time scale at 0, a timer on game time would never
    // end.
    block->Show(1.0f);
    // 0.9 s is 54 frames, short of the 1 s wait; the next 12 frames bring it to 1.1 s.
    RunSeconds(0.9f);
    EXPECT_TRUE(block->IsShown());
    RunSeconds(0.2f);
    EXPECT_FALSE(block->IsShown()) << "the wait is on real time";
    EXPECT_EQ(closed, 1);
}

TEST_F(SimpleBlockTest, ASecondTimedShowRestartsTheTimer) {
    block->Show(1.0f);
    RunSeconds(0.7f);
    block->Show(1.0f);
    // Now 1.4 s have passed since the first Show but 0.7 s since the second. The 0.4 s below take
    // the second timer to 1.1 s, past its end.
    RunSeconds(0.7f);
    EXPECT_TRUE(block->IsShown()) << "the first timer would have hidden it by now";
    RunSeconds(0.4f);
    EXPECT_FALSE(block->IsShown());
}

TEST_F(SimpleBlockTest, HidingCancelsAPendingTimedHide) {
    int closed = 0;
    block->Show([&] { ++closed; });
    block->Show(1.0f);
    RunSeconds(0.5f);
    block->Hide();
    block->Show();
    // The cancelled timer would have ended 1 s after it was set; this run reaches 1.5 s. The plain
    // Show starts no timer of its own, so the block must stay up and the count must stay at the
    // one explicit hide.
    RunSeconds(1.0f);
    EXPECT_TRUE(block->IsShown()) << "the old timer must not hide the block shown again";
    EXPECT_EQ(closed, 1);
}

// Derives from WidgetFixture directly, so that the scene of SimpleBlockTest is not loaded first.
class SimpleBlockAuthored : public WidgetFixture {};

TEST_F(SimpleBlockAuthored, AButtonOfTheSceneOpensTheBlockForAWhile) {
    // The scene-authored use: a button's click list names the block's operations.
    Load(R"({"objects": [
        {"id": "block", "name": "Block", "active": false, "behaviours": [{"type": "SimpleBlockUI"}]},
        {"name": "Open", "behaviours": [{"type": "Engine::UI::Button",
            "onClick": [{"target": "block", "method": "ShowFor", "arg": 0.5}]}]},
        {"name": "Close", "behaviours": [{"type": "Engine::UI::Button",
            "onClick": [{"target": "block", "method": "Hide"}]}]}]})");
    auto* block = Get<SimpleBlockUI>("Block");
    ASSERT_TRUE(Get<Engine::UI::Button>("Open")->Click());
    EXPECT_TRUE(block->IsShown());
    RunSeconds(0.6f);
    EXPECT_FALSE(block->IsShown());
    // No frame runs between the two clicks, so the 0.5 s timer cannot be what hides the block
    // here.
    Get<Engine::UI::Button>("Open")->Click();
    Get<Engine::UI::Button>("Close")->Click();
    EXPECT_FALSE(block->IsShown());
}
