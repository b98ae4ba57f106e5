// Health bars: the player's on the battle panel of the real game, and the bar over anything with health that
// can hide while full.
#include "GameFixture.h"
#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/GameModeManager.h"
#include "player/character/PlayerController.h"
#include "player/hud/HealthSlider.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"
#include "ui/widgets/MySlider.h"

#include <fmt/format.h>

using namespace GameTest;

class PlayerHealthBarTest : public GameFixture {};

// Runs the real game up to a loaded level, then changes the player's health and reads the bar
// straight after each call. No frame runs in between, so the bar has to follow within the call.
TEST_F(PlayerHealthBarTest, TheBattlePanelsBarFollowsThePlayersHealthRoundedUp) {
    // The panel has to exist before a mode is chosen, and start-up takes some frames to get there.
    RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
    GameModeManager::Instance->SetHumanGameMode();
    GameModeManager::Instance->SetLevelName("Arena");
    // Waits for the player as well as the scene, because the lines below read the player's health.
    RunUntil([&] { return World().ActiveScene()->Name() == "Arena" && PlayerController::Instance; });
    World().RunFrames(3);
    // The bar lives in the service scene, not in the active arena scene, so it is looked up there.
    Engine::Scene* service = World().FindScene("Service");
    auto* fill = service->Find("UI/GamePanel/HealthBar/Bar/Fill")->GetBehaviour<Engine::UI::Image>();
    auto* count = service->Find("UI/GamePanel/HealthBar/Bar/Count")->GetBehaviour<Engine::UI::Text>();
    HealthController* health = PlayerController::Instance->Health();
    EXPECT_EQ(count->text, fmt::format("{0}/{0}", health->MaxHp)) << "full at the start";
    // Sets a known maximum, so the numbers below do not depend on the health the game gives its
    // player.
    health->Init(100);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1.0f);
    EXPECT_EQ(count->text, "100/100");

    health->TakeDamage(0.8f);
    EXPECT_NEAR(fill->FillAmount(), 0.992f, 1e-5f);
    EXPECT_EQ(count->text, "100/100") << "99.2 rounds up";
    // 99.2 - 60 leaves 39.2. The fill shows the exact 0.392 while the text reads 40, where
    // rounding to the nearest would give 39.
    health->TakeDamage(60);
    EXPECT_NEAR(fill->FillAmount(), 0.392f, 1e-5f);
    EXPECT_EQ(count->text, "40/100");
    health->Reset();
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1.0f);
    EXPECT_EQ(count->text, "100/100");
}

class HealthSliderTest : public WorldFixture {
protected:
    // Builds a bar over a monster with the hiding option as asked. The slider sits on the label
    // and hides the view below it, so it stays active itself and can show the view again.
    void Make(bool hideFull) {
        _scene = LoadScene("Bars", R"({"objects": [
            {"id": "hp", "name": "Monster", "behaviours": [{"type": "HealthController"}]},
            {"name": "Label", "behaviours": [{"type": "HealthSlider", "_view": "view", "_healthController": "hp",
              "_hideFull": )" + std::string(hideFull ? "true" : "false") +
                                       R"(}],
             "children": [{"id": "view", "name": "View", "children": [
               {"name": "Bar", "active": false, "behaviours": [{"type": "MySlider", "_sliderFillImage": "fill", "_countText": "count"}],
                "children": [{"name": "Fill", "behaviours": [{"type": "Engine::UI::Image", "id": "fill", "fillMethod": "Horizontal"}]},
                             {"name": "Count", "behaviours": [{"type": "Engine::UI::Text", "id": "count"}]}]}]}]}]})");
        ASSERT_NE(_scene, nullptr);
        health = _scene->Find("Monster")->GetBehaviour<HealthController>();
        // The scene authors no starting health, so it is set here. The frames after it give the
        // slider time to take it up before a test looks.
        health->Init(100);
        view = _scene->Find("Label/View");
        fill = _scene->Find("Label/View/Bar/Fill")->GetBehaviour<Engine::UI::Image>();
        count = _scene->Find("Label/View/Bar/Count")->GetBehaviour<Engine::UI::Text>();
        _world->RunFrames(2);
    }
    Engine::Scene* _scene = nullptr;
    HealthController* health = nullptr;
    Engine::GameObject* view = nullptr;
    Engine::UI::Image* fill = nullptr;
    Engine::UI::Text* count = nullptr;
};

// Health goes 100, 99.2, back to 100, then 70 and 0. The heal of 50 stops at the maximum, which is
// what hides the bar again.
TEST_F(HealthSliderTest, AFullBarWithHideFullHidesAndShowsAgainOnTheNextChangeBelowFull) {
    Make(true);
    EXPECT_FALSE(view->ActiveSelf()) << "hidden at full health";
    EXPECT_EQ(count->text, "100/100");
    health->TakeDamage(0.8f);
    EXPECT_TRUE(view->ActiveSelf());
    EXPECT_NEAR(fill->FillAmount(), 0.992f, 1e-5f);
    // The text already reads full while the bar is shown, so hiding must go by the exact health
    // and not by the rounded number.
    EXPECT_EQ(count->text, "100/100");
    health->Heal(50);
    EXPECT_FALSE(view->ActiveSelf()) << "full again";
    health->TakeDamage(30);
    EXPECT_TRUE(view->ActiveSelf());
    EXPECT_EQ(count->text, "70/100");
    health->Kill();
    EXPECT_FALSE(view->ActiveSelf()) << "hidden on death";
}

TEST_F(HealthSliderTest, WithoutHideFullTheBarStaysUpUntilDeath) {
    Make(false);
    EXPECT_TRUE(view->ActiveSelf());
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1.0f);
    // 74.5 is left, which is shown as 75.
    health->TakeDamage(25.5f);
    EXPECT_EQ(count->text, "75/100");
    health->Heal(100);
    EXPECT_TRUE(view->ActiveSelf());
    health->Kill();
    EXPECT_FALSE(view->ActiveSelf());
    // Enabling shows the view again even though the health is still at zero after the kill.
    _scene->Find("Label")->GetBehaviour<HealthSlider>()->Enable(true);
    EXPECT_TRUE(view->ActiveSelf());
}
