/*
 * Builds a look pad, a stick and a button from scene text alone, drives them with three pointers
 * at once and reads the results through the input system and TouchControls. Pointer events are
 * queued before a frame; that frame handles them and still reads the old values, and the next one
 * shows the new ones. The fixture adds the interface system first, while the shared touch fixture
 * adds the input system first, so between them both orders are covered.
 */
#include "engine/core/Scene.h"
#include "engine/input/touch/tests/TouchFixture.h"
#include "engine/testing/WorldFixture.h"

namespace TouchTesting {
namespace {

// The interface system ahead of the input system this time: the one-frame delay must not depend on it.
class AuthoredTouchTest : public Engine::Testing::WorldFixture {
protected:
    UI::UiSystem& ui =
        _world->AddSystem<UI::UiSystem>(UI::UiOptions{.screenWidth = 1920, .screenHeight = 1080});
    // Members are initialised in declaration order, so this must stay below ui for the input
    // system to be added second.
    InputSystem& input = _world->AddSystem<InputSystem>(InputSettings{.openGamepads = false});
};

TEST_F(AuthoredTouchTest, ControlsWrittenAsDataWorkWhateverTheSystemOrder) {
    const Scene* scene = _world->LoadSceneFromText("Hud", R"({"objects": [
      {"name": "Hud", "behaviours": [{"type": "Engine::UI::Canvas", "scaling": "FixedScale"}],
       "children": [
        {"name": "Look", "behaviours": [
          {"type": "Engine::UI::RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1],
           "sizeDelta": [0, 0]},
          {"type": "Engine::UI::Image", "color": [0, 0, 0, 0]},
          {"type": "Engine::Input::TouchPad", "controlPath": "<Touch>/look", "scale": [0.5, 0.5]}]},
        {"name": "Move", "behaviours": [
          {"type": "Engine::UI::RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [100, 100], "sizeDelta": [300, 300]},
          {"type": "Engine::UI::Image"},
          {"type": "Engine::Input::TouchJoystick", "controlPath": "<Touch>/move", "radius": 100,
           "deadZone": 0, "snapToAxes": true, "knob": "knobRect", "horizontalAxis": "Strafe",
           "pressPath": "<Touch>/movePress"}],
         "children": [{"name": "Knob", "behaviours": [
           {"type": "Engine::UI::RectTransform", "id": "knobRect", "sizeDelta": [60, 60]},
           {"type": "Engine::UI::Image"}]}]},
        {"name": "Use", "behaviours": [
          {"type": "Engine::UI::RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [1500, 100], "sizeDelta": [150, 150]},
          {"type": "Engine::UI::Image"},
          {"type": "Engine::Input::TouchButton", "controlPath": "<Touch>/use", "key": "E",
           "pressInputKey": true}]}]}]})",
                                                   "Hud.scene.json");
    ASSERT_NE(scene, nullptr);
    _world->Frame();
    GameObject* hud = scene->Root(0);
    auto* stick = hud->Find("Move")->GetBehaviour<TouchJoystick>();
    ASSERT_NE(stick, nullptr);
    // The scene text refers to the knob by the id "knobRect"; this checks that it resolved to that
    // child's RectTransform.
    EXPECT_EQ(stick->knob.Get(), hud->Find("Move/Knob")->GetBehaviour<UI::RectTransform>());

    // The stick's centre is at canvas (250, 250); the button at (1575, 175).
    ui.Events().PointerDown(0, {250, 1080 - 250});
    ui.Events().PointerMove(0, {250 + 30, 1080 - 250 - 70});  // mostly up: snapped to y
    // The look pad covers the right half of the canvas and so lies under this point too; the
    // button, listed after it, has to take the press.
    ui.Events().PointerDown(1, {1575, 1080 - 175});
    ui.Events().PointerDown(2, {1200, 500});  // the look pad, then a swipe
    ui.Events().PointerMove(2, {1240, 480});
    _world->Frame();
    EXPECT_EQ(input.ReadControl("<Touch>/move"), Vector2(0, 0));
    EXPECT_FALSE(input.KeyHeld(Key::E));
    _world->Frame();
    // Snapping keeps the full length of the offset, not just its y part: (30, 70) over radius 100
    // gives sqrt(0.09 + 0.49), about 0.76.
    ExpectNear(input.ReadControl("<Touch>/move"), {0, glm::length(Vector2{0.3f, 0.7f})}, "snapped stick");
    EXPECT_EQ(input.ReadControl("<Touch>/movePress").x, 1.0f);
    EXPECT_EQ(TouchControls::GetAxis("Strafe"), 0.0f);
    EXPECT_TRUE(input.KeyWentDown(Key::E));
    EXPECT_TRUE(TouchControls::KeyWentDown(Key::E));
    EXPECT_EQ(input.ReadControl("<Touch>/use").x, 1.0f);
    // 40 pixels right and 20 up, times the scale of 0.5.
    ExpectNear(input.ReadControl("<Touch>/look"), {20, 10}, "half the swipe");
    _world->Frame();
    ExpectNear(input.ReadControl("<Touch>/look"), {0, 0}, "one frame only");
}

}  // namespace
}  // namespace TouchTesting
