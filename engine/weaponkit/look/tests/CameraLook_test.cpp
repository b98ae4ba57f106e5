// First-person look: the character turns about the vertical by yaw input times frame time, the camera
// tilts by the opposite of the vertical input within its clamp, and nothing turns while the cursor is
// free. A subclass's shaping is what gets applied.
#include "engine/weaponkit/look/CameraLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Scene.h"
#include "engine/testing/WorldFixture.h"
#include "engine/weaponkit/testing/FakeKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Engine::Kit::Testing::FakeCharacter;

/// Doubles yaw and drops vertical input, to see that the shaped value is what turns the view.
class DoublingLook : public Engine::Kit::CameraLook {
    ENGINE_BEHAVIOUR(DoublingLook, Engine::Kit::CameraLook)
protected:
    Engine::Vector2 ShapeInput(Engine::Vector2 input) override { return {input.x * 2, 0}; }
};

}  // namespace

ENGINE_REGISTER(DoublingLook) {}

namespace {

class CameraLookTest : public Engine::Testing::WorldFixture {
protected:
    void Build(const char* lookType) {
        scene =
            LoadScene("Look", std::string(R"({"objects": [{"id": "player", "name": "Player", "behaviours": [
            {"type": "Engine::Kit::Testing::FakeCharacter"}],
            "children": [{"name": "Rig", "behaviours": [{"type": ")") +
                                  lookType + R"(", "_cameraTransform": "cam"}],
              "children": [{"id": "cam", "name": "Camera", "rotation": [10, 0, 0]}]}]}]})");
        character = Get<FakeCharacter>(scene, "Player");
        camera = &Object(scene, "Player/Rig/Camera")->GetTransform();
    }
    float Yaw() { return Object(scene, "Player")->GetTransform().EulerAngles().y; }
    float Pitch() {
        const float x = camera->LocalEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }

    Engine::Scene* scene = nullptr;
    FakeCharacter* character = nullptr;
    Engine::Transform* camera = nullptr;
};

TEST_F(CameraLookTest, YawsTheCharacterAndPitchesTheCameraByInputTimesFrameTime) {
    Build("Engine::Kit::CameraLook");
    _world->Frame();  // starts, reads the camera's authored pitch of 10
    character->look = {60, 30};
    _world->RunFrames(6);  // 0.1 s
    EXPECT_NEAR(Yaw(), 6, 1e-3);
    EXPECT_NEAR(Pitch(), 10 - 3, 1e-3) << "positive vertical input looks up";
}

TEST_F(CameraLookTest, PitchStopsAtTheVerticalClamp) {
    Build("Engine::Kit::CameraLook");
    _world->Frame();
    struct Case {
        float input;
        float expected;
    };
    for (const Case& c : std::vector<Case>{{6000, -80}, {-6000, 80}, {600, 20}}) {
        character->look = {0, c.input};
        _world->RunFrames(6);
        EXPECT_NEAR(Pitch(), c.expected, 1e-3) << c.input;
    }
}

TEST_F(CameraLookTest, AFreeCursorCountsAsNoInput) {
    Build("Engine::Kit::CameraLook");
    _world->Frame();
    character->look = {60, 30};
    character->cursorLocked = false;
    _world->RunFrames(6);
    EXPECT_NEAR(Yaw(), 0, 1e-4);
    EXPECT_NEAR(Pitch(), 10, 1e-4);
}

TEST_F(CameraLookTest, TheShapedInputIsWhatTurnsTheView) {
    Build("DoublingLook");
    _world->Frame();
    character->look = {60, 30};
    _world->RunFrames(6);
    EXPECT_NEAR(Yaw(), 12, 1e-3);
    EXPECT_NEAR(Pitch(), 10, 1e-3);
}

}  // namespace
