// The panel manager: full panels and sub-panels, the active list, delayed shows.
#include "ui/UIManager.h"
#include "GameFixture.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "frame/GameFlowManager.h"

#include <string>
#include <vector>

using namespace GameTest;

namespace {

std::vector<std::string> gSteps;

// A panel that pauses the game while it is shown, as the battle's countdown panels do.
class PausingPanel : public PanelUI {
    ENGINE_BEHAVIOUR(PausingPanel, PanelUI)
public:
    void Show() override {
        PanelUI::Show();
        GameFlowManager::PauseGame(true);
        gSteps.push_back("pause");
    }
    void Hide() override {
        PanelUI::Hide();
        GameFlowManager::PauseGame(false);
    }
    // The manager takes this way when a full panel replaces the listed ones, while Hide is the
    // panel closing itself. Only this override logs "unpause", so the step shows which way was
    // taken.
    void HideInternal() override {
        PanelUI::HideInternal();
        GameFlowManager::PauseGame(false);
        gSteps.push_back("unpause");
    }
};

class FullPanel : public PanelUI {
    ENGINE_BEHAVIOUR(FullPanel, PanelUI)
public:
    void Show() override {
        // The scale is noted before the base class shows the panel, so it tells whether an earlier
        // pause was already lifted. The cast cuts fractions: 1 is normal speed, 0 a pause.
        gSteps.push_back("full shown at scale " +
                         std::to_string(static_cast<int>(Engine::Time::TimeScale())));
        PanelUI::Show();
    }
};

class OverlayPanel : public PanelUI {
    ENGINE_BEHAVIOUR(OverlayPanel, PanelUI)
};

// Registered but placed in no scene, so looking it up by class has to fail.
class UnusedPanel : public PanelUI {
    ENGINE_BEHAVIOUR(UnusedPanel, PanelUI)
};

}  // namespace

ENGINE_REGISTER(PausingPanel) {}
ENGINE_REGISTER(FullPanel) {}
ENGINE_REGISTER(OverlayPanel) {}
ENGINE_REGISTER(UnusedPanel) {}

class UIManagerTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        gSteps.clear();
        LoadScene("Service",
                  R"({"objects": [{"name": "UI", "behaviours": [{"type": "UIManager"}], "children": [
            {"name": "Pausing", "active": false, "behaviours": [{"type": "PausingPanel"}]},
            {"name": "Full", "active": false, "behaviours": [{"type": "FullPanel"}]},
            {"name": "Overlay", "active": false, "behaviours": [{"type": "OverlayPanel", "_isSubPanel": true}]},
            {"name": "Loading", "active": false, "behaviours": [{"type": "LoadingPanel"}]}]}]})");
        ui = UIManager::Instance.Get();
        ASSERT_NE(ui, nullptr);
    }
    template <class T>
    bool Shown() {
        return ui->GetPanel<T>()->GetGameObject().ActiveSelf();
    }
    UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, SubPanelOpensOverAFullPanelAndClosesWithoutTouchingIt) {
    ui->ShowPanel<FullPanel>();
    ui->ShowPanel<OverlayPanel>();
    EXPECT_TRUE(Shown<FullPanel>());
    EXPECT_TRUE(Shown<OverlayPanel>());
    ui->GetPanel<OverlayPanel>()->Hide();
    EXPECT_TRUE(Shown<FullPanel>());
    EXPECT_FALSE(Shown<OverlayPanel>());
    EXPECT_EQ(ui->ActivePanels(), (std::vector<PanelUI*>{ui->GetPanel<FullPanel>()}));
}

TEST_F(UIManagerTest, AFullPanelHidesTheListedPanelsFirstSoItsOwnPauseHolds) {
    ui->ShowPanel<PausingPanel>();
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    ui->ShowPanel<FullPanel>();
    // Hiding comes first because a late "unpause" would undo a pause set by the panel being shown.
    EXPECT_EQ(gSteps, (std::vector<std::string>{"pause", "unpause", "full shown at scale 1"}));
    EXPECT_FALSE(Shown<PausingPanel>());
    // A full panel hidden by another stays listed until it closes itself.
    EXPECT_EQ(ui->ActivePanels().size(), 2u);
    gSteps.clear();
    ui->ShowPanel<PausingPanel>();  // hides both listed panels (itself included), then shows itself
    // FullPanel logs nothing when hidden, so both steps are the pausing panel's own. In the
    // reverse order the game would run on behind it.
    EXPECT_EQ(gSteps, (std::vector<std::string>{"unpause", "pause"}));
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
}

TEST_F(UIManagerTest, OnlyTheLastDelayedShowHappensAfterItsOwnDelayInGameTime) {
    _world->Frame();
    ui->ShowPanel<FullPanel>(0.5f);
    _world->RunFrames(10);
    // The first request was due at frame 30, this one is due at frame 40. The check at frame 35
    // would therefore catch a first request that was still alive.
    ui->ShowPanel<LoadingPanel>(0.5f);  // replaces the first request
    _world->RunFrames(25);
    EXPECT_FALSE(Shown<FullPanel>());
    EXPECT_FALSE(Shown<LoadingPanel>());
    GameFlowManager::PauseGame(true);
    _world->RunFrames(60);
    EXPECT_FALSE(Shown<LoadingPanel>()) << "a paused game does not count towards the delay";
    GameFlowManager::PauseGame(false);
    // 25 of the 30 frames had passed before the pause, so 10 more are enough if the paused ones
    // did not count.
    _world->RunFrames(10);
    EXPECT_TRUE(Shown<LoadingPanel>());
    EXPECT_FALSE(Shown<FullPanel>());
}

TEST_F(UIManagerTest, AMissingPanelClassIsAnErrorAndTwoOfAClassKeepTheFirst) {
    Engine::Log::Capture log;
    EXPECT_EQ(ui->ShowPanel<UnusedPanel>(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "the interface has no panel of class UnusedPanel"));

    LoadScene("Second", R"({"objects": [{"name": "UI2", "behaviours": [{"type": "UIManager"}], "children": [
        {"name": "A", "active": false, "behaviours": [{"type": "FullPanel"}]},
        {"name": "B", "active": false, "behaviours": [{"type": "FullPanel"}]}]}]})");
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "two panels of class FullPanel"));
    // Instance is read afresh because the second scene brings its own manager; ui was taken from
    // the first.
    EXPECT_EQ(UIManager::Instance->GetPanel<FullPanel>()->GetGameObject().Name(), "A");
}
