// Desktop play in the real arena: a click captures the pointer for mouse look, the pause key stops and
// resumes the game and frees the pointer, and a hit on the player kicks the view and lets it settle back.
#include "GameFixture.h"
#include "engine/core/Cursor.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "frame/GameModeManager.h"
#include "player/character/PlayerController.h"
#include "player/hud/DamageFlashUI.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"

#include <glm/gtx/quaternion.hpp>

namespace {

using Engine::Cursor::LockState;
using Engine::Input::Key;
using Engine::Input::MouseButton;

// Boots the game once per test and walks it from the menu into the arena, so the pointer and pause
// rules are checked against the real scene. Input goes in through the input system, and the
// results are read from the cursor, the time scale and the camera pivot.
class DesktopPlayTest : public GameTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
        GameModeManager::Instance->SetHumanGameMode();
        GameModeManager::Instance->SetLevelName("Arena");
        // The scene's name alone is not enough: the tests dereference PlayerController::Instance
        // directly, so the wait also needs the player to exist.
        RunUntil([&] { return World().ActiveScene()->Name() == "Arena" && PlayerController::Instance; });
        World().RunFrames(5);
        input = Engine::Input::InputSystem::Find();
        ASSERT_NE(input, nullptr);
    }
    // Press and release each get two frames, because input is seen a frame after it is sent. The
    // click is therefore over before the caller's next check.
    void Click(MouseButton button) {
        input->PressMouseButton(button);
        World().RunFrames(2);
        input->ReleaseMouseButton(button);
        World().RunFrames(2);
    }
    void Tap(Key key) {
        input->PressKey(key);
        World().RunFrames(2);
        input->ReleaseKey(key);
        World().RunFrames(2);
    }

    Engine::Input::InputSystem* input = nullptr;
};

TEST_F(DesktopPlayTest, AClickCapturesThePointerAndThePauseKeyFreesItAndStopsTheGame) {
    EXPECT_EQ(Engine::Cursor::GetLockState(), LockState::None) << "nothing captured before the player clicks";
    Click(MouseButton::Left);
    EXPECT_EQ(Engine::Cursor::GetLockState(), LockState::Locked);

    Tap(Key::Escape);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(Engine::Cursor::GetLockState(), LockState::None);
    Click(MouseButton::Left);
    EXPECT_EQ(Engine::Cursor::GetLockState(), LockState::None)
        << "a click on the paused game captures nothing";

    // Frames still run at time scale 0, so the same key is noticed during the pause and can end
    // it.
    Tap(Key::Escape);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Engine::Cursor::GetLockState(), LockState::None) << "resuming waits for the next click";
    Click(MouseButton::Right);
    EXPECT_EQ(Engine::Cursor::GetLockState(), LockState::Locked);

    // Down as a ragdoll: the pointer is given back for the panels.
    PlayerController::Instance->Body()->SetActive(false);
    World().RunFrames(1);
    EXPECT_EQ(Engine::Cursor::GetLockState(), LockState::None);
}

TEST_F(DesktopPlayTest, AHitKicksTheViewHarderForABiggerHitThenItSettlesBack) {
    Engine::GameObject* pivot = PlayerController::Instance->Body()->Find("CameraPitch/DamageShake");
    ASSERT_NE(pivot, nullptr);
    // Raises one hit of the given fraction and returns the pivot's peak turn in degrees over 30
    // frames. Those frames also have to cover the settling, since the callers check the pivot
    // right afterwards.
    const auto largestTurn = [&](float fraction) {
        DamageFlashUI::PlayerDamaged.Raise(fraction);
        float largest = 0;
        for (int i = 0; i < 30; ++i) {
            World().Frame();
            largest = std::max(largest, glm::degrees(glm::angle(pivot->GetTransform().LocalRotation())));
        }
        return largest;
    };
    const float small = largestTurn(0.05f);
    EXPECT_GT(small, 0.3f);
    // The view must be at rest here, or what is left of the first kick would add to the second
    // peak.
    EXPECT_NEAR(glm::degrees(glm::angle(pivot->GetTransform().LocalRotation())), 0, 1e-3f) << "settled back";
    const float big = largestTurn(0.5f);
    // The hit is ten times bigger but the kick need only be half as large again: a small peak of
    // 0.4 degrees asks for more than 0.6.
    EXPECT_GT(big, small * 1.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(pivot->GetTransform().LocalRotation())), 0, 1e-3f);
}

}  // namespace
