/*
 * Checks that a pad turns the movement of its first finger into a swipe that reads for a single
 * frame. Unlike a stick, which keeps its value while held, the pad gathers the movement of one
 * frame, publishes it for the next and starts again from zero. The tests also cover units, a
 * second finger, and fingers that were pressed on a button over the pad and then slid across it.
 */
#include "engine/input/touch/tests/TouchFixture.h"

namespace TouchTesting {
namespace {

TEST_F(TouchTest, ASwipeGivesItsDeltaForThatFrameOnly) {
    TouchPad* pad = AddPad({960, 0}, {960, 1080}, "<Touch>/look");
    pad->horizontalAxis = "Look X";
    pad->verticalAxis = "Look Y";
    Pointers().PointerDown(0, Screen({1200, 500}));
    _world->Frame();
    Pointers().PointerMove(0, Screen({1230, 520}));
    Pointers().PointerMove(0, Screen({1250, 540}));  // two moves in one frame add up
    _world->Frame();
    ExpectNear(Read("<Touch>/look"), {0, 0}, "moved this frame, seen next");
    _world->Frame();
    // From (1200, 500) to (1250, 540): 30 + 20 across and 20 + 20 up.
    ExpectNear(Read("<Touch>/look"), {50, 40}, "the frame's swipe, y up");
    EXPECT_EQ(TouchControls::GetAxis("Look X"), 50.0f);
    EXPECT_EQ(TouchControls::GetAxis("look y"), 40.0f);
    _world->Frame();
    ExpectNear(Read("<Touch>/look"), {0, 0}, "finger still down but not moving");
    EXPECT_EQ(TouchControls::GetAxis("Look X"), 0.0f);
    EXPECT_TRUE(pad->IsHeld());

    // The last stretch before lifting counts too.
    Pointers().PointerUp(0, Screen({1240, 540}));
    _world->RunFrames(2);
    // The release came at x 1240 with no move before it, and its 10 units left of 1250 still have
    // to count.
    ExpectNear(Read("<Touch>/look"), {-10, 0}, "move folded into the release");
    _world->Frame();
    ExpectNear(Read("<Touch>/look"), {0, 0}, "after the release");
    EXPECT_FALSE(pad->IsHeld());
}

struct ScaleCase {
    const char* name;
    float canvasScale;  // pixels per canvas unit
    Vector2 padScale;
    Vector2 expected;  // for a swipe of (40, -20) pixels on screen
};

TEST_F(TouchTest, SwipesAreInCanvasUnitsTimesTheScale) {
    // Pixels are divided by the canvas scale, y is turned up, then the pad's scale applies: (40,
    // -20) at 2 gives (20, 10), and times (0.5, -1) gives (10, -10).
    const ScaleCase cases[] = {
        {"pixels", 1, {1, 1}, {40, 20}},
        {"dense screen: half the units", 2, {1, 1}, {20, 10}},
        {"scaled and inverted y", 2, {0.5f, -1}, {10, -10}},
    };
    TouchPad* pad = AddPad({0, 0}, {900, 500}, "<Touch>/look");
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->fixedScale = c.canvasScale;
        pad->scale = c.padScale;
        // Raw pixels, chosen to lie on the pad at both canvas scales.
        Pointers().PointerDown(0, {100, 1000});
        Pointers().PointerMove(0, {140, 980});
        _world->RunFrames(2);
        ExpectNear(Read("<Touch>/look"), c.expected, "swipe");
        Pointers().PointerUp(0, {140, 980});
        _world->RunFrames(2);
    }
}

TEST_F(TouchTest, OnlyTheFirstFingerOnThePadDrivesIt) {
    AddPad({0, 0}, {1920, 1080}, "<Touch>/look");
    Pointers().PointerDown(0, {500, 500});
    Pointers().PointerDown(1, {900, 500});
    Pointers().PointerMove(1, {1000, 400});
    Pointers().PointerMove(0, {510, 500});
    _world->RunFrames(2);
    ExpectNear(Read("<Touch>/look"), {10, 0}, "finger 0 only");
}

struct StartCase {
    const char* name;
    bool buttonInsidePad;  // a child of the pad, or a sibling in front of it
};

TEST_F(TouchTest, AFingerThatStartedOnAButtonDoesNotDriveThePad) {
    // In the second case the pad is the button's parent, so being its ancestor must not give it
    // the finger either.
    const StartCase cases[] = {{"button in front of the pad", false}, {"button inside the pad", true}};
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        TouchPad* pad = AddPad({0, 0}, {1920, 1080}, "<Touch>/look");
        TouchButton* fire = AddButton({1600, 100}, {200, 200}, "<Touch>/fire", Key::F,
                                      c.buttonInsidePad ? &pad->GetGameObject() : nullptr);
        Pointers().PointerDown(0, Screen({1700, 200}));
        _world->RunFrames(2);
        EXPECT_EQ(Read("<Touch>/fire").x, 1.0f);
        // The finger slides off the button across the pad.
        Pointers().PointerMove(0, Screen({1500, 300}));
        _world->Frame();
        Pointers().PointerMove(0, Screen({1000, 600}));
        _world->RunFrames(2);
        ExpectNear(Read("<Touch>/look"), {0, 0}, "the pad ignores it");
        // Reads the movement before it is published, so a swipe gathered by mistake would show
        // here too.
        ExpectNear(pad->LiveDelta(), {0, 0}, "nothing gathered either");
        EXPECT_FALSE(pad->IsHeld());
        EXPECT_EQ(Read("<Touch>/fire").x, 0.0f) << "slid off the button";
        // A second finger pressed on the pad drives it meanwhile.
        Pointers().PointerDown(1, Screen({500, 500}));
        // Finger 0 is still down but never claimed the pad, which leaves it free for finger 1.
        Pointers().PointerMove(1, Screen({520, 500}));
        _world->RunFrames(2);
        ExpectNear(Read("<Touch>/look"), {20, 0}, "a finger that started on the pad");
        Pointers().PointerUp(0, Screen({1000, 600}));
        Pointers().PointerUp(1, Screen({520, 500}));
        _world->RunFrames(2);
        Destroy(&pad->GetGameObject());
        Destroy(&fire->GetGameObject());
        _world->Frame();
    }
}

}  // namespace
}  // namespace TouchTesting
