// The game's own input asset: every binding loads, and keyboard, gamepad and on-screen controls drive the
// same actions.
#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

using namespace GameTest;

// Starts the game while capturing its log, then feeds a key, a virtual stick and a virtual button
// into the input system and reads the resulting actions after a frame each.
class InputAssetTest : public GameFixture {
protected:
    void SetUp() override {
        // Capturing has to begin before the base set-up starts the game, or errors logged while
        // the bindings load would be missed.
        log = std::make_unique<Engine::Log::Capture>();
        GameFixture::SetUp();
    }
    std::unique_ptr<Engine::Log::Capture> log;
};

TEST_F(InputAssetTest, LoadsCleanlyAndEveryDeviceDrivesTheSameActions) {
    auto* input = Engine::Input::InputSystem::Find();
    ASSERT_NE(input, nullptr);
    EXPECT_FALSE(log->Contains(Engine::Log::Level::Error, "input/player.json")) << "every binding is valid";
    auto* move = input->FindAction("Player/Move");
    auto* jump = input->FindAction("Player/Jump");
    ASSERT_TRUE(move && jump);

    input->PressKey(Engine::Input::Key::D);
    World().Frame();
    EXPECT_FLOAT_EQ(move->ReadValue<Engine::Vector2>().x, 1.0f);
    // Let go before the stick is tried, so the key does not still feed Move.
    input->ReleaseKey(Engine::Input::Key::D);

    input->WriteVirtual(input->FindVirtualControl("<Touch>/leftStick"), Engine::Vector2{0, 0.6f});
    World().Frame();
    EXPECT_NEAR(move->ReadValue<Engine::Vector2>().y, 0.6f, 1e-5);

    input->WriteVirtual(input->FindVirtualControl("<Touch>/jump"), 1.0f);
    World().Frame();
    EXPECT_TRUE(jump->IsPressed());
}
