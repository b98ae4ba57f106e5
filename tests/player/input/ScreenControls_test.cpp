// The screen adapters: a stick's value, whether it is held, and a pad's swipe reach their own controls, a
// frame after the stick or pad itself published them.
#include "player/input/ScreenControls.h"
#include "TouchFixture.h"

namespace {

using namespace TouchTesting;

class ScreenControlsTest : public TouchTest {
protected:
    /// Adds an adapter of type T on `object` driving `path`.
    template <class T>
    void Adapt(GameObject* object, const char* path) {
        object->AddBehaviour<T>()->SetControlPathInternal(path);
    }
};

TEST_F(ScreenControlsTest, TheStickItsPressAndThePadReachTheirControlsTheFrameAfterTheyPublish) {
    TouchJoystick* stick = AddJoystick();
    stick->deadZone = 0;
    stick->pressAxes = {"Sprint"};
    TouchPad* pad = AddPad({1000, 0}, {800, 800}, "<Touch>/swipe");
    Adapt<MyCustomInput::ScreenJoystick>(&stick->GetGameObject(), "<Virtual>/move");
    Adapt<MyCustomInput::ScreenJoystickPress>(&stick->GetGameObject(), "<Virtual>/run");
    Adapt<MyCustomInput::ScreenTouchPad>(&pad->GetGameObject(), "<Virtual>/look");
    _world->Frame();

    Pointers().PointerDown(0, Screen({200, 200}));
    Pointers().PointerMove(0, Screen({250, 280}));
    Pointers().PointerDown(1, Screen({1400, 400}));
    Pointers().PointerMove(1, Screen({1430, 440}));
    _world->Frame();  // the stick and the pad publish
    _world->Frame();  // the adapters read and write
    ExpectNear(Read("<Virtual>/move"), {0, 0}, "not applied yet");
    auto* touchPad = pad->GetGameObject().GetBehaviour<MyCustomInput::ScreenTouchPad>();
    ExpectNear(touchPad->Input(), {30, 40}, "the adapter's own copy, y up");
    _world->Frame();
    ExpectNear(Read("<Virtual>/move"), {0.5f, 0.8f}, "stick");
    EXPECT_FLOAT_EQ(Read("<Virtual>/run").x, 1);
    ExpectNear(Read("<Virtual>/look"), {30, 40}, "pad");
    _world->Frame();
    ExpectNear(Read("<Virtual>/look"), {0, 0}, "a swipe lasts one frame");
    ExpectNear(Read("<Virtual>/move"), {0.5f, 0.8f}, "a held stick stays");

    Pointers().PointerUp(0, Screen({250, 280}));
    _world->RunFrames(3);
    ExpectNear(Read("<Virtual>/move"), {0, 0}, "let go");
    EXPECT_FLOAT_EQ(Read("<Virtual>/run").x, 0);
}

}  // namespace
