// Every panel text of the real interface, in each of the nine languages, lays out with no missing glyph.
#include "GameFixture.h"
#include "engine/core/SystemLanguage.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "services/Localization.h"
#include "ui/MenuPanel.h"
#include "ui/UIManager.h"

using namespace GameTest;
namespace Lang = Engine::SystemLanguage;

// Starts the game with a UI system, then goes through the language list and shows three panels in
// each language, reading the finished text layouts instead of pixels. The language is set first,
// the panel shown next and a frame run last, because the labels take their text on being shown and
// are measured afterwards. The override outlasts a single test, so the tear-down resets it.
class LanguagesTest : public GameFixture {
protected:
    void TearDown() override {
        Lang::Override(-1);
        GameFixture::TearDown();
    }
};

TEST_F(LanguagesTest, EveryLabelOfTheMenuAndMapPanelsShowsInAllNineLanguagesWithoutMissingGlyphs) {
    World().AddSystem<Engine::UI::UiSystem>(Engine::UI::UiOptions{.screenWidth = 1280, .screenHeight = 720});
    // The manager and its panels exist only after some frames, and the next line dereferences the
    // instance.
    RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<MenuPanel>(); });
    UIManager& ui = *UIManager::Instance;
    for (int language : LocalizationManager::LanguageList()) {
        SCOPED_TRACE(language);
        Lang::Override(language);
        for (PanelUI* panel : std::initializer_list<PanelUI*>{
                 ui.GetPanel<MenuPanel>(), ui.GetPanel<LevelsPanel>(), ui.GetPanel<LoadingPanel>()}) {
            ui.ShowPanel(panel);  // enabling the panel refreshes its localized labels
            World().Frame();
            int labels = 0;
            for (Engine::UI::Text* text :
                 panel->GetGameObject().GetBehavioursInChildren<Engine::UI::Text>()) {
                const Engine::Text::TextLayout* layout = text->Layout();
                ASSERT_NE(layout, nullptr) << text->GetGameObject().Path();
                EXPECT_EQ(layout->missingGlyphs, 0) << text->GetGameObject().Path() << ": " << text->text;
                EXPECT_FALSE(layout->quads.empty()) << text->GetGameObject().Path() << " shows nothing";
                ++labels;
            }
            // A panel without labels would skip every check in the loop above, so an empty one has
            // to fail here.
            EXPECT_GT(labels, 0);
        }
    }
}
