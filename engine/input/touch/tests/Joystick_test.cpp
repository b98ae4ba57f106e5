/*
 * Drives on-screen sticks with scripted pointers and checks the value at three points: live in the
 * frame that handles the event, on the control path one frame later, and by axis name through
 * TouchControls. The knob moves with the live value, a frame ahead of the control. Points are
 * mostly given in canvas units with y up and turned into pixels by Screen. The usual stick has its
 * centre at (200, 200) and a radius of 100, so an offset of 50 reads as 0.5 once the dead zone is
 * set to zero.
 */
#include "engine/input/touch/tests/TouchFixture.h"

namespace TouchTesting {
namespace {

struct PointerCase {
    const char* name;
    int pointer;
};

TEST_F(TouchTest, AStickDraggedByAFingerOrTheMouseReachesItsControlInTheNextFrameAndZeroOnRelease) {
    // One stick serves all the pointers in turn, so each round has to end with it released and at
    // zero.
    const PointerCase cases[] = {{"finger", 0}, {"second finger id", 3}, {"mouse", UI::kMousePointer}};
    TouchJoystick* stick = AddJoystick();
    stick->deadZone = 0;
    UI::RectTransform* knob = stick->knob.Get();
    ASSERT_NE(knob, nullptr);
    const Vector2 home = knob->AnchoredPosition();
    for (const PointerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Press at the centre, drag 50 right and 80 up (screen y is down): half and 0.8 of the radius.
        Pointers().PointerDown(c.pointer, Screen({200, 200}));
        Pointers().PointerMove(c.pointer, Screen({250, 280}));
        _world->Frame();
        ExpectNear(stick->LiveValue(), {0.5f, 0.8f}, "handled this frame");
        ExpectNear(Read("<Touch>/leftStick"), {0, 0}, "written this frame, applied by the next update");
        ExpectNear(knob->AnchoredPosition(), home + Vector2{50, 80}, "knob follows the pointer");
        _world->Frame();
        ExpectNear(Read("<Touch>/leftStick"), {0.5f, 0.8f}, "next frame");
        // A single component is a scalar control, so its value is read from x even for the y axis.
        EXPECT_NEAR(Read("<Touch>/leftStick/y").x, 0.8f, 1e-4f);
        EXPECT_NEAR(TouchControls::GetAxis("Horizontal"), 0.5f, 1e-4f);
        EXPECT_NEAR(TouchControls::GetAxis("vertical"), 0.8f, 1e-4f) << "names ignore case";

        Pointers().PointerUp(c.pointer, Screen({250, 280}));
        _world->Frame();
        ExpectNear(knob->AnchoredPosition(), home, "knob back home");
        _world->Frame();
        ExpectNear(Read("<Touch>/leftStick"), {0, 0}, "released");
        EXPECT_EQ(TouchControls::GetAxis("Horizontal"), 0.0f);
    }
}

TEST_F(TouchTest, DraggingPastTheRadiusHoldsTheKnobOnTheRim) {
    TouchJoystick* stick = AddJoystick();
    stick->deadZone = 0;
    Pointers().PointerDown(0, Screen({200, 200}));
    Pointers().PointerMove(0, Screen({200 - 300, 200 - 400}));  // 500 away, direction (-0.6, -0.8)
    _world->RunFrames(2);
    ExpectNear(Read("<Touch>/leftStick"), {-0.6f, -0.8f}, "value length 1");
    UI::RectTransform* knob = stick->knob.Get();
    ASSERT_NE(knob, nullptr);
    // The knob rests at (0, 0), so its place on the rim is simply the direction times the radius:
    // (-0.6, -0.8) times 100.
    ExpectNear(knob->AnchoredPosition(), Vector2{-60, -80}, "knob at radius 100");
}

struct ShapeCase {
    const char* name;
    float deadZone;
    bool snap;
    Vector2 offset;  // canvas units from the centre (radius 100)
    Vector2 expected;
};

TEST_F(TouchTest, DeadZoneAndAxisSnapShapeTheValue) {
    // Beyond the dead zone the length is rescaled as (length - deadZone) / (1 - deadZone): (10,
    // 15) is about 0.18 long and gives zero, while (-60, 80) has length 1 and gives (1 - 0.5) /
    // 0.5 = 1. Snapping moves the whole length onto the stronger axis, so (-50, 20) becomes about
    // -0.54 and not -0.5.
    const ShapeCase cases[] = {
        {"inside the dead zone", 0.2f, false, {10, 15}, {0, 0}},
        {"just past it", 0.2f, false, {0, 30}, {0, 0.125f}},  // (0.3 - 0.2) / 0.8
        {"rescaled to reach 1 at the rim", 0.2f, false, {0, -100}, {0, -1}},
        {"diagonal keeps its direction", 0.5f, false, {-60, 80}, {-0.6f, 0.8f}},
        {"snap keeps the stronger axis", 0, true, {60, -80}, {0, -1}},
        {"snap, horizontal wins", 0, true, {-50, 20}, {-glm::length(Vector2{0.5f, 0.2f}), 0}},
    };
    TouchJoystick* stick = AddJoystick();
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        stick->deadZone = c.deadZone;
        stick->snapToAxes = c.snap;
        Pointers().PointerDown(0, Screen({200, 200}));
        Pointers().PointerMove(0, Screen(Vector2{200, 200} + c.offset));
        _world->RunFrames(2);
        ExpectNear(Read("<Touch>/leftStick"), c.expected, "value");
        ExpectNear(stick->Value(), c.expected, "published value");
        Pointers().PointerUp(0, Screen({200, 200}));
        _world->RunFrames(2);
        ExpectNear(Read("<Touch>/leftStick"), {0, 0}, "released");
    }
}

TEST_F(TouchTest, TwoFingersOnTheStickAndOneOnAButtonAtOnce) {
    TouchJoystick* stick = AddJoystick();
    stick->deadZone = 0;
    TouchButton* fire = AddButton({1600, 100}, {200, 200}, "<Touch>/fire", Key::F);
    ASSERT_NE(fire, nullptr);

    // Finger 0 grabs the stick; finger 1 lands on the stick too and wanders; finger 2 holds the button.
    Pointers().PointerDown(0, Screen({200, 200}));
    Pointers().PointerDown(1, Screen({150, 150}));
    Pointers().PointerDown(2, Screen({1700, 200}));
    Pointers().PointerMove(0, Screen({200, 250}));
    Pointers().PointerMove(1, Screen({120, 120}));
    _world->RunFrames(2);
    ExpectNear(Read("<Touch>/leftStick"), {0, 0.5f}, "the first finger drives the stick");
    EXPECT_EQ(Read("<Touch>/fire").x, 1.0f);
    EXPECT_TRUE(TouchControls::KeyHeld(Key::F));

    // The second finger moving does nothing; the first one moving does.
    Pointers().PointerMove(1, Screen({280, 120}));
    Pointers().PointerMove(0, Screen({150, 200}));
    _world->RunFrames(2);
    ExpectNear(Read("<Touch>/leftStick"), {-0.5f, 0}, "still the first finger");

    // The first finger lifts: the stick lets go even though the second is still on it.
    Pointers().PointerUp(0, Screen({150, 200}));
    // Finger 1 is now the only one on the stick and moves nearly to its rim, which would show
    // plainly if it took over.
    Pointers().PointerMove(1, Screen({200, 290}));
    _world->RunFrames(2);
    ExpectNear(Read("<Touch>/leftStick"), {0, 0}, "not taken over by the second finger");
    EXPECT_EQ(Read("<Touch>/fire").x, 1.0f) << "button held throughout";

    // A fresh press grabs it again.
    Pointers().PointerUp(1, Screen({200, 290}));
    // Finger 1 has to lift and press again to claim the stick; the move that follows, 100 units
    // right of the centre, is the full radius.
    Pointers().PointerDown(1, Screen({200, 200}));
    Pointers().PointerMove(1, Screen({300, 200}));
    _world->RunFrames(2);
    ExpectNear(Read("<Touch>/leftStick"), {1, 0}, "new press");
    Pointers().PointerUp(2, Screen({1700, 200}));
    _world->RunFrames(2);
    EXPECT_EQ(Read("<Touch>/fire").x, 0.0f);
    ExpectNear(Read("<Touch>/leftStick"), {1, 0}, "stick unaffected by the button's finger");
}

TEST_F(TouchTest, ThePressBindingReportsWhileHeld) {
    TouchJoystick* stick = AddJoystick();
    stick->pressPath = "<Touch>/stickPress";
    stick->pressAxes = {"Sprint", "Walk"};
    Pointers().PointerDown(0, Screen({200, 200}));  // at the centre: value zero, but held
    _world->RunFrames(2);
    EXPECT_EQ(Read("<Touch>/stickPress").x, 1.0f);
    // Both names in pressAxes read 1 from the same press, apart from the stick's own zero value.
    EXPECT_EQ(TouchControls::GetAxis("Sprint"), 1.0f);
    EXPECT_EQ(TouchControls::GetAxis("walk"), 1.0f);
    EXPECT_TRUE(TouchControls::HasAxis("Sprint"));
    EXPECT_FALSE(TouchControls::HasAxis("Jump"));
    ExpectNear(Read("<Touch>/leftStick"), {0, 0}, "no offset");
    Pointers().PointerUp(0, Screen({200, 200}));
    _world->RunFrames(2);
    EXPECT_EQ(Read("<Touch>/stickPress").x, 0.0f);
    EXPECT_EQ(TouchControls::GetAxis("Sprint"), 0.0f);
    EXPECT_TRUE(TouchControls::HasAxis("Sprint")) << "the stick still has the axis";
}

TEST_F(TouchTest, TheStrongestStickWinsAnAxisName) {
    TouchJoystick* left = AddJoystick({200, 200});
    TouchJoystick* right = AddJoystick({600, 200});
    left->deadZone = right->deadZone = 0;
    // Both sticks keep the same axis names, but they need separate paths or they would write to
    // one control.
    right->controlPath = "<Touch>/rightStick";
    Pointers().PointerDown(0, Screen({200, 200}));
    Pointers().PointerMove(0, Screen({230, 200}));
    Pointers().PointerDown(1, Screen({600, 200}));
    Pointers().PointerMove(1, Screen({530, 200}));
    _world->RunFrames(2);
    // The larger magnitude wins with its sign: of 0.3 and -0.7 the result is -0.7, neither the sum
    // of -0.4 nor the maximum.
    EXPECT_NEAR(TouchControls::GetAxis("Horizontal"), -0.7f, 1e-4f);
    ExpectNear(Read("<Touch>/leftStick"), {0.3f, 0}, "each its own path");
    ExpectNear(Read("<Touch>/rightStick"), {-0.7f, 0}, "each its own path");
}

TEST_F(TouchTest, DisablingAHeldStickWritesZeroAndDropsItsAxes) {
    TouchJoystick* stick = AddJoystick();
    stick->deadZone = 0;
    stick->pressPath = "<Touch>/stickPress";
    Pointers().PointerDown(0, Screen({200, 200}));
    Pointers().PointerMove(0, Screen({300, 200}));
    _world->RunFrames(2);
    ASSERT_EQ(Read("<Touch>/leftStick"), Vector2(1, 0));
    stick->SetEnabled(false);
    // The zero from disabling the stick between frames is applied by the very next update, with no
    // second frame needed.
    _world->Frame();
    ExpectNear(Read("<Touch>/leftStick"), {0, 0}, "zero written when disabled");
    EXPECT_EQ(Read("<Touch>/stickPress").x, 0.0f);
    // A released stick keeps its axis at zero, but a disabled one no longer has it at all.
    EXPECT_FALSE(TouchControls::HasAxis("Horizontal"));
    // The finger that held it moves on and lifts: nothing comes back.
    stick->SetEnabled(true);
    // The finger is still down here, yet the re-enabled stick needs a new press before it follows
    // a pointer.
    Pointers().PointerMove(0, Screen({100, 200}));
    _world->RunFrames(2);
    ExpectNear(Read("<Touch>/leftStick"), {0, 0}, "the old finger is forgotten");
}

TEST_F(TouchTest, TheKnobIsDrawnWhereTheFingerHoldsIt) {
    TouchJoystick* stick = AddJoystick();
    auto* baseImage = stick->GetBehaviour<UI::Image>();
    UI::RectTransform* knob = stick->knob.Get();
    ASSERT_TRUE(baseImage && knob);
    auto* knobImage = knob->GetBehaviour<UI::Image>();
    ASSERT_NE(knobImage, nullptr);
    // Plain blue and red let the knob be found by colour, so counting red pixels measures how much
    // of it is drawn and where.
    baseImage->color = {0, 0, 1, 1};
    knobImage->color = {1, 0, 0, 1};
    const Color red{1, 0, 0, 1};
    // The 80 x 80 knob starts centred on the base (screen 160..240 both ways).
    _world->Frame();
    // Screen y runs down, so the top of the knob is at 1080 - 200 - 40 = 840.
    EXPECT_EQ(ui.Rasterize().CountNear(red, UI::Rect{160, 840, 80, 80}), 80 * 80);
    Pointers().PointerDown(0, Screen({200, 200}));
    Pointers().PointerMove(0, Screen({260, 200}));
    // One frame suffices, because the knob is moved when the event is handled and does not wait
    // for the published value.
    _world->Frame();
    UI::RasterImage moved = ui.Rasterize();
    EXPECT_EQ(moved.CountNear(red, UI::Rect{220, 840, 80, 80}), 80 * 80) << "60 to the right";
    EXPECT_EQ(moved.CountNear(red), 80 * 80) << "and nowhere else";
    Pointers().PointerUp(0, Screen({260, 200}));
    _world->Frame();
    EXPECT_EQ(ui.Rasterize().CountNear(red, UI::Rect{160, 840, 80, 80}), 80 * 80) << "home again";
}

TEST_F(TouchTest, AScaledCanvasGivesTheSameValueForTheSameShareOfTheStick) {
    canvas->fixedScale = 2;  // the stick spans 400 pixels, its centre at screen (400, 1080 - 400)
    TouchJoystick* stick = AddJoystick();
    stick->deadZone = 0;
    // Pixels are given directly, since Screen assumes one pixel per canvas unit.
    Pointers().PointerDown(0, {400, 1080 - 400});
    Pointers().PointerMove(0, {400 + 100, 1080 - 400});  // 100 pixels = 50 units = half the radius
    _world->RunFrames(2);
    ExpectNear(Read("<Touch>/leftStick"), {0.5f, 0}, "half");
}

TEST_F(TouchTest, ACancelledTouchLetsGoOfTheStickAndTheButton) {
    TouchJoystick* stick = AddJoystick();
    stick->deadZone = 0;
    AddButton({1600, 100}, {200, 200}, "<Touch>/fire", Key::F);
    Pointers().PointerDown(0, Screen({200, 200}));
    Pointers().PointerMove(0, Screen({300, 200}));
    Pointers().PointerDown(1, Screen({1700, 200}));
    _world->RunFrames(2);
    ASSERT_EQ(Read("<Touch>/leftStick"), Vector2(1, 0));
    ASSERT_TRUE(TouchControls::KeyHeld(Key::F));
    // A cancel carries no position and must end in the same state as a lift, went-up edge
    // included.
    Pointers().PointerCancel(0);
    Pointers().PointerCancel(1);
    _world->RunFrames(2);
    ExpectNear(Read("<Touch>/leftStick"), {0, 0}, "cancelled");
    EXPECT_TRUE(TouchControls::KeyWentUp(Key::F));
    EXPECT_EQ(Read("<Touch>/fire").x, 0.0f);
}

TEST_F(TouchTest, ABadControlPathLogsOnceAndTheStickStillWorksByName) {
    Log::Capture captured;
    TouchJoystick* stick = AddJoystick();
    stick->deadZone = 0;
    stick->controlPath = "<Keyboard>/space";
    Pointers().PointerDown(0, Screen({200, 200}));
    Pointers().PointerMove(0, Screen({300, 200}));
    // Three frames give a repeated error the chance to show, so a count of one means it is not
    // logged every frame.
    _world->RunFrames(3);
    EXPECT_EQ(captured.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(captured.Contains("<Keyboard>/space"));
    // Axis names are read from the stick and not through the control path, so the rejected path
    // does not affect them.
    EXPECT_EQ(TouchControls::GetAxis("Horizontal"), 1.0f);
}

}  // namespace
}  // namespace TouchTesting
