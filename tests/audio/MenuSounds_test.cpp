// The real menu: its buttons click audibly through the pooled players of the menu scene, paused or not.
#include "GameFixture.h"
#include "audio/AudioClipSO.h"
#include "audio/AudioManager.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "ui/MenuPanel.h"
#include "ui/UIManager.h"

#include <cmath>

using namespace GameTest;

namespace {

// Drives the running game through its own menu, clicking back and forth between two panels and
// watching the click sound's player count. A click must raise the count to 1, and the count must
// be back at 0 once the clip's length has passed. The same round is made at normal speed and with
// time stopped.
class MenuSoundsTest : public GameFixture {};

// Gives null while there is no UI manager, so it can be polled while the game is still starting.
template <class T>
T* Panel() {
    UIManager* ui = UIManager::Instance.Get();
    return ui ? ui->GetPanel<T>() : nullptr;
}

bool IsOpen(const PanelUI* panel) {
    return panel && panel->GetGameObject().ActiveInHierarchy();
}

}  // namespace

TEST_F(MenuSoundsTest, MenuButtonsClickAudiblyPastTheClicksLimitAlsoWhileTimeStandsStill) {
    RunUntil([] { return IsOpen(Panel<MenuPanel>()); });
    const AudioClipSO* click = Engine::Assets::Load<AudioClipSO>("audio/ButtonClick.asset.json");
    ASSERT_NE(click, nullptr);
    AudioManager* manager = AudioManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    // The clip's length in frames, rounded up, plus two frames of margin. A clip of 0.11 s would
    // give 6.6, rounded up to 7, and so 9 frames.
    const int clickFrames = static_cast<int>(std::ceil(click->Length() * 60)) + 2;

    Engine::Log::Capture log;
    // With a limit of 2 a round has 6 clicks. The even number ends it on the menu panel, where the
    // next round expects to start.
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        Engine::Time::SetTimeScale(timeScale);
        // Back and forth between the mode list and the map list, well past the click's limit of 2.
        for (int i = 0; i < 3 * click->PlayersLimit(); ++i) {
            SCOPED_TRACE(i);
            PanelUI* panel = i % 2 == 0 ? static_cast<PanelUI*>(Panel<MenuPanel>()) : Panel<LevelsPanel>();
            // Beyond guarding the lookup, this shows that the previous click really switched
            // panels, also with time stopped.
            ASSERT_TRUE(IsOpen(panel));
            Engine::GameObject* button =
                panel->GetGameObject().Find(i % 2 == 0 ? "HumansButton" : "BackButton");
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->GetBehaviour<Engine::UI::Button>()->Click());
            EXPECT_EQ(manager->PlayersCount(click), 1) << "the click plays";
            World().RunFrames(clickFrames);
            EXPECT_EQ(manager->PlayersCount(click), 0) << "and has ended";
        }
    }
    // The time scale is global, so it is put back before the test ends.
    Engine::Time::SetTimeScale(1);
    EXPECT_FALSE(log.Contains("No pool found"));
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 0u);
}
