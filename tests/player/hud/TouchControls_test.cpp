// The battle panel's on-screen controls in the real service scene: fingers through the interface drive the
// input actions, the controls appear once the screen was touched (the weapon buttons only in the armed
// modes), and mouse or keyboard use puts them away again.
#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/input/Action.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "frame/GameModeManager.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"

#include <string>

using namespace GameTest;

namespace {

// Drives the real battle panel with made-up fingers and reads the result back from the input
// actions. A test has to open the panel first, since the helpers look controls up below it.
class TouchControlsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A fixed screen size gives the pixel positions in these tests, such as {960, 300}, a
        // settled meaning.
        ui = &World().AddSystem<Engine::UI::UiSystem>(
            Engine::UI::UiOptions{.screenWidth = 1920, .screenHeight = 1080});
        input = Engine::Input::InputSystem::Find();
        ASSERT_NE(input, nullptr);
        RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
    }
    /// Chooses a mode as the menu does and opens the battle panel.
    void OpenPanelIn(void (GameModeManager::*chooseMode)()) {
        ASSERT_TRUE(GameModeManager::Instance);
        (GameModeManager::Instance.Get()->*chooseMode)();
        // The mode is chosen before the panel is shown, and a frame follows so that the controls
        // can settle before a test reads them.
        panel = UIManager::Instance->ShowPanel<GamePanel>();
        ASSERT_NE(panel, nullptr);
        World().Frame();
    }
    Engine::GameObject* Control(const std::string& name) const {
        Engine::GameObject* o = panel->GetGameObject().Find("TouchArea/TouchControls/" + name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    // The fire button stands in for the whole set, which works only in the armed modes; in the
    // others it stays away even after a touch.
    bool ControlsShown() const { return Control("FireButton")->ActiveInHierarchy(); }
    // Works in screen pixels, the same units the pointer events take, so the result can be passed
    // straight to them.
    Engine::Vector2 Centre(const std::string& name) const {
        const Engine::UI::Rect r = ui->ScreenRect(*Control(name)->GetBehaviour<Engine::UI::RectTransform>());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    /// A finger resting a few frames, as a thumb's tap does.
    void Tap(int finger, Engine::Vector2 at) {
        // The finger stays down over several frames because input is read frame by frame, and a
        // press and release within one frame could go unnoticed. The frames after the release let
        // it take effect too.
        ui->Events().PointerDown(finger, at);
        World().RunFrames(5);
        ui->Events().PointerUp(finger, at);
        World().RunFrames(2);
    }
    Engine::Input::Action& Action(const char* name) const {
        Engine::Input::Action* a = input->FindAction(name);
        EXPECT_NE(a, nullptr) << name;
        return *a;
    }

    Engine::UI::UiSystem* ui = nullptr;
    Engine::Input::InputSystem* input = nullptr;
    GamePanel* panel = nullptr;
};

TEST_F(TouchControlsTest, TheStickMovesAndTheFireButtonFiresThroughThePlayersActions) {
    OpenPanelIn(&GameModeManager::SetHumanGameMode);
    EXPECT_FALSE(ControlsShown()) << "nothing on screen before a finger touches it";
    // This touch brings the controls up. Until then there is nothing on screen to press.
    Tap(0, {960, 300});
    ASSERT_TRUE(ControlsShown());

    // Pushing the stick fully to the right, then letting go.
    const Engine::Vector2 stick = Centre("MoveStick");
    // The stick's finger is number 1 and the firing one number 2. Separate numbers keep the two
    // gestures apart while both are down.
    ui->Events().PointerDown(1, stick);
    ui->Events().PointerMove(1, {stick.x + 200, stick.y});
    World().RunFrames(3);
    const Engine::Vector2 move = Action("Player/Move").ReadValue<Engine::Vector2>();
    // A push straight to the right has to read as full strength on x, with nothing leaking into y.
    EXPECT_NEAR(move.x, 1.0f, 1e-3f);
    EXPECT_NEAR(move.y, 0.0f, 1e-3f);

    // A second finger fires while the first holds the stick.
    ui->Events().PointerDown(2, Centre("FireButton"));
    World().RunFrames(3);
    EXPECT_TRUE(Action("Player/Fire").IsPressed());
    EXPECT_NEAR(Action("Player/Move").ReadValue<Engine::Vector2>().x, 1.0f, 1e-3f)
        << "the stick is still held";
    ui->Events().PointerUp(2, Centre("FireButton"));
    ui->Events().PointerUp(1, {stick.x + 200, stick.y});
    World().RunFrames(3);
    EXPECT_FALSE(Action("Player/Fire").IsPressed());
    EXPECT_NEAR(Action("Player/Move").ReadValue<Engine::Vector2>().x, 0.0f, 1e-3f);
}

// Uses an armed mode, because the weapon buttons are put away in the others.
TEST_F(TouchControlsTest, EachButtonHoldsItsOwnControlAndTheLookPadSwipes) {
    OpenPanelIn(&GameModeManager::SetAgentsGameMode);
    Tap(0, {960, 300});
    const struct {
        const char* button;
        const char* path;
    } buttons[] = {{"FireButton", "<Touch>/fire"},     {"AimButton", "<Touch>/aim"},
                   {"ReloadButton", "<Touch>/reload"}, {"JumpButton", "<Touch>/jump"},
                   {"SwapButton", "<Touch>/swap"},     {"GrenadeButton", "<Touch>/grenade"},
                   {"KnifeButton", "<Touch>/knife"},   {"CrouchButton", "<Touch>/crouch"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        ui->Events().PointerDown(0, Centre(b.button));
        World().RunFrames(2);
        // While one button is held all eight controls are read: the held one must give 1 and the
        // other seven 0. Comparing addresses picks out the held entry. Over the outer loop this
        // makes 64 checks, so two buttons wired to the same control would be caught.
        for (const auto& other : buttons)
            EXPECT_EQ(input->ReadControl(other.path).x, &other == &b ? 1.0f : 0.0f) << other.path;
        ui->Events().PointerUp(0, Centre(b.button));
        World().RunFrames(2);
        EXPECT_EQ(input->ReadControl(b.path).x, 0.0f);
    }

    // A swipe on open ground right of the stick turns the view; buttons sit in front of the pad.
    const Engine::Vector2 from{1100, 250};
    ui->Events().PointerDown(0, from);
    // A frame between touch and move lets the starting point register, so that the move counts as
    // a swipe of 40 pixels from there.
    World().Frame();
    ui->Events().PointerMove(0, {from.x + 40, from.y});
    World().RunFrames(2);
    // Only the direction is checked, so a change in look sensitivity does not break the test.
    EXPECT_GT(Action("Player/Look").ReadValue<Engine::Vector2>().x, 0.0f);
    ui->Events().PointerUp(0, {from.x + 40, from.y});
}

// Unarmed and armed modes alternate, so the weapon buttons have to come back as well as go away
// when the mode changes on the same run.
TEST_F(TouchControlsTest, TheMonsterModesKeepTheStickPadAndJumpButtonAndPutTheWeaponButtonsAway) {
    const struct {
        const char* mode;
        void (GameModeManager::*choose)();
        bool armed;
    } modes[] = {{"nextbot", &GameModeManager::SetNextbotGameMode, false},
                 {"human", &GameModeManager::SetHumanGameMode, true},
                 {"toilets", &GameModeManager::SetToiletsGameMode, false},
                 {"agents", &GameModeManager::SetAgentsGameMode, true}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        OpenPanelIn(m.choose);
        Tap(0, {960, 300});
        for (const char* always : {"MoveStick", "LookPad", "JumpButton"})
            EXPECT_TRUE(Control(always)->ActiveInHierarchy()) << always;
        // These seven follow the mode: shown when it is armed, hidden when it is not, even though
        // the screen was just touched.
        for (const char* weapon : {"FireButton", "AimButton", "ReloadButton", "SwapButton", "GrenadeButton",
                                   "KnifeButton", "CrouchButton"})
            EXPECT_EQ(Control(weapon)->ActiveInHierarchy(), m.armed) << weapon;
    }
}

// Follows one panel along a timeline: a mouse move, a touch that cancels it, a key press left
// alone, and a last touch.
TEST_F(TouchControlsTest, MouseOrKeyboardUsePutsTheControlsAwayAFewSecondsLaterUnlessAFingerComesBack) {
    OpenPanelIn(&GameModeManager::SetHumanGameMode);
    Tap(0, {960, 300});
    ASSERT_TRUE(ControlsShown());

    input->MoveMouse({12, 0});
    World().RunFrames(120);
    EXPECT_TRUE(ControlsShown()) << "two seconds after the mouse moved";
    Tap(0, {960, 300});  // a finger again: the mouse use no longer counts
    // Four seconds is longer than the three after which the controls go away, so a countdown still
    // running from the mouse move would have hidden them by now.
    World().RunFrames(240);
    EXPECT_TRUE(ControlsShown());

    input->PressKey(Engine::Input::Key::W);
    World().Frame();
    input->ReleaseKey(Engine::Input::Key::W);
    // With the frame the key was held this makes 186 frames, or 3.1 s, just past the three-second
    // limit.
    World().RunFrames(185);
    EXPECT_FALSE(ControlsShown()) << "three seconds after a key press";
    Tap(0, {960, 300});
    // The tap alone has to bring the controls back, without the panel being opened again.
    EXPECT_TRUE(ControlsShown()) << "and back at the next touch";
}

}  // namespace
