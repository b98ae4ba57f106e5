// The saving notice: a localized sentence on screen for a while when progress will not be kept, else nothing.
#include "WidgetFixture.h"
#include "ui/widgets/SavingNoticeUI.h"

#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"

using namespace GameTest;

// Each test picks its settings store and language before it calls LoadNotice, because the one
// frame run there is the start phase and the checks follow at once. The line starts inactive with
// empty text, so an active line or any words in it can only come from the notice.
class SavingNoticeTest : public WidgetFixture {
protected:
    void LoadNotice() {
        _assets.Write(LocalizationManager::ResourcePath, R"({"LocalizationItems": [
            {"Name": "saving_unavailable", "EnText": "Progress cannot be saved", "RuText": "Прогресс не сохранить"}]})");
        // The table just written takes the place of the one SetUp put at the same path, so the
        // manager is reset after the write.
        LocalizationManager::ResetForTests();
        Load(R"({"objects": [{"name": "Hud", "behaviours": [
            {"type": "SavingNoticeUI", "_textBlock": "line", "_showTime": 2}],
            "children": [{"id": "line", "name": "Line", "active": false, "behaviours": [
                {"type": "Engine::UI::Text", "text": ""}, {"type": "TextBlock", "_text": "line"}]}]}]})");
        _world->Frame();  // the start phase
    }
};

TEST_F(SavingNoticeTest, SaysOnScreenThatProgressWillNotBeSavedThenGoes) {
    Engine::Settings::Use(Engine::Settings::Store::OpenInMemory());
    LoadNotice();
    EXPECT_TRUE(Object("Hud/Line")->ActiveSelf());
    EXPECT_EQ(Get<Engine::UI::Text>("Hud/Line")->text, "Progress cannot be saved");
    // 2.1 s makes 126 frames, just past the 2 s given as _showTime.
    RunSeconds(2.1f);
    EXPECT_FALSE(Object("Hud/Line")->ActiveSelf());
}

TEST_F(SavingNoticeTest, SpeaksThePlayersLanguage) {
    Engine::Settings::Use(Engine::Settings::Store::OpenInMemory());
    Engine::SystemLanguage::Override(Engine::SystemLanguage::Russian);
    LoadNotice();
    EXPECT_EQ(Get<Engine::UI::Text>("Hud/Line")->text, "Прогресс не сохранить");
}

TEST_F(SavingNoticeTest, ShowsNothingWhileWritesReachTheDisk) {
    // The test needs a store with no saving problem, so it stops here otherwise.
    ASSERT_TRUE(Engine::Settings::SavingProblem().empty());
    LoadNotice();
    RunSeconds(0.5f);
    EXPECT_FALSE(Object("Hud/Line")->ActiveSelf());
}
