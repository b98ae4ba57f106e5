/*
 * Checks how a button's press reaches its control path, its key in TouchControls and, when
 * pressInputKey is set, the key in the input system. Pointer events queued before a frame are
 * handled in it and read from the next frame on, which is why many checks here run two frames
 * after an event. Held, down and up are compared together as one KeyRead, so a stray edge fails a
 * check as surely as a missing one.
 */
#include "engine/input/touch/tests/TouchFixture.h"

#include <string>
#include <vector>

namespace TouchTesting {
namespace {

/// What the key reads in one frame, through the facade and through the input system.
struct KeyRead {
    bool held, down, up;
    friend bool operator==(const KeyRead&, const KeyRead&) = default;
};
std::ostream& operator<<(std::ostream& os, const KeyRead& k) {
    return os << "{held " << k.held << ", down " << k.down << ", up " << k.up << "}";
}
KeyRead Facade(Key key) {
    return {TouchControls::KeyHeld(key), TouchControls::KeyWentDown(key), TouchControls::KeyWentUp(key)};
}

struct RouteCase {
    const char* name;
    bool pressInputKey;
};

TEST_F(TouchTest, AHeldButtonWritesOneAndItsKeyReadsHeldDownAndUpOnTheRightFrames) {
    const RouteCase cases[] = {{"facade only", false}, {"also pressed in the input system", true}};
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own parent, so that destroying it takes the button along and leaves
        // no second Space button for the next case.
        GameObject* group = GameObject::Create("Case", Root());
        TouchButton* jump = AddButton({500, 100}, {100, 100}, "<Touch>/jump", Key::Space, group);
        jump->pressInputKey = c.pressInputKey;
        _world->Frame();
        const KeyRead rest{false, false, false};
        const KeyRead down{true, true, false};
        const KeyRead held{true, false, false};
        const KeyRead up{false, false, true};
        // Frame by frame: pointer event queued before the frame, what reads after it.
        Pointers().PointerDown(4, Screen({550, 150}));
        _world->Frame();
        EXPECT_EQ(Facade(Key::Space), rest) << "pressed in this frame, seen from the next";
        EXPECT_EQ(Read("<Touch>/jump").x, 0.0f);
        _world->Frame();
        EXPECT_EQ(Facade(Key::Space), down);
        EXPECT_EQ(Read("<Touch>/jump").x, 1.0f);
        // Without pressInputKey the input system's own Space must stay untouched, although the
        // facade already reports it.
        EXPECT_EQ(input.KeyHeld(Key::Space), c.pressInputKey);
        EXPECT_EQ(input.KeyWentDown(Key::Space), c.pressInputKey);
        _world->Frame();
        EXPECT_EQ(Facade(Key::Space), held);
        EXPECT_EQ(input.KeyWentDown(Key::Space), false);
        EXPECT_EQ(Read("<Touch>/jump").x, 1.0f);
        Pointers().PointerUp(4, Screen({550, 150}));
        _world->Frame();
        EXPECT_EQ(Facade(Key::Space), held) << "released in this frame";
        // The second frame after the release carries the went-up edge, and held drops in that same
        // frame rather than one later.
        _world->Frame();
        EXPECT_EQ(Facade(Key::Space), up);
        EXPECT_EQ(Read("<Touch>/jump").x, 0.0f);
        EXPECT_EQ(input.KeyWentUp(Key::Space), c.pressInputKey);
        EXPECT_FALSE(input.KeyHeld(Key::Space));
        _world->Frame();
        EXPECT_EQ(Facade(Key::Space), rest);
        EXPECT_EQ(Facade(Key::E), rest) << "other keys untouched";
        Destroy(group);
        _world->Frame();
    }
}

TEST_F(TouchTest, TheFacadeMergesTheRealKeyboard) {
    AddButton({500, 100}, {100, 100}, "<Touch>/use", Key::E);
    const KeyRead down{true, true, false};
    const KeyRead held{true, false, false};
    const KeyRead up{false, false, true};

    // The keyboard alone.
    input.PressKey(Key::E);
    _world->Frame();
    EXPECT_EQ(Facade(Key::E), down);
    // The finger joins while the key is held: no second went-down.
    Pointers().PointerDown(0, Screen({550, 150}));
    // A key pressed through the input system shows after one frame, a finger after two, so both
    // frames are needed for the finger to count.
    _world->RunFrames(2);
    EXPECT_EQ(Facade(Key::E), held);
    // The keyboard lets go while the finger holds: no went-up yet.
    input.ReleaseKey(Key::E);
    _world->Frame();
    EXPECT_EQ(Facade(Key::E), held);
    // pressInputKey was left at its default, so the finger does not hold the input system's key
    // and the two readings differ here.
    EXPECT_TRUE(input.KeyWentUp(Key::E)) << "the keyboard itself did go up";
    // Then the finger lifts.
    Pointers().PointerUp(0, Screen({550, 150}));
    _world->RunFrames(2);
    EXPECT_EQ(Facade(Key::E), up);
}

TEST_F(TouchTest, ATapShorterThanAFrameStillPressesAndReleases) {
    TouchButton* fire = AddButton({500, 100}, {100, 100}, "<Touch>/fire", Key::F);
    fire->pressInputKey = true;
    ActionMap* map = input.AddMap({.name = "Player"});
    ASSERT_NE(map, nullptr);
    // Bound to the control path and not to the key, so the action sees only what is written to
    // that control.
    Action* action = map->AddAction({.name = "Fire", .bindings = {BindingDesc::Control("<Touch>/fire")}});
    ASSERT_NE(action, nullptr);
    map->Enable();
    std::vector<std::string> phases;
    action->Started.Subscribe([&](const ActionContext&) { phases.push_back("started"); });
    action->Canceled.Subscribe([&](const ActionContext&) { phases.push_back("canceled"); });

    Pointers().PointerDown(0, Screen({550, 150}));
    Pointers().PointerUp(0, Screen({550, 150}));
    _world->Frame();
    EXPECT_TRUE(phases.empty());
    _world->Frame();
    // Both writes must be applied in order within one update; keeping only the last value, zero,
    // would lose the tap.
    EXPECT_EQ(phases, (std::vector<std::string>{"started", "canceled"}));
    // Down and up are true together and held is false, because the tap is over by the time it is
    // seen.
    EXPECT_EQ(Facade(Key::F), (KeyRead{false, true, true}));
    EXPECT_TRUE(input.KeyWentDown(Key::F));
    EXPECT_TRUE(input.KeyWentUp(Key::F));
    EXPECT_FALSE(input.KeyHeld(Key::F));
    _world->Frame();
    EXPECT_EQ(Facade(Key::F), (KeyRead{false, false, false}));
}

TEST_F(TouchTest, TwoFingersHoldAButtonUntilTheLastLifts) {
    TouchButton* b = AddButton({500, 100}, {200, 100}, "<Touch>/aim", Key::Unknown);
    // Both points lie within the button's x range of 500 to 700.
    Pointers().PointerDown(0, Screen({520, 150}));
    Pointers().PointerDown(1, Screen({680, 150}));
    _world->RunFrames(2);
    EXPECT_EQ(Read("<Touch>/aim").x, 1.0f);
    Pointers().PointerUp(0, Screen({520, 150}));
    _world->RunFrames(2);
    EXPECT_EQ(Read("<Touch>/aim").x, 1.0f) << "the second finger still holds it";
    EXPECT_TRUE(b->State().held);
    Pointers().PointerUp(1, Screen({680, 150}));
    _world->RunFrames(2);
    EXPECT_EQ(Read("<Touch>/aim").x, 0.0f);
}

TEST_F(TouchTest, SlidingOffAButtonLetsGo) {
    AddButton({500, 100}, {100, 100}, "<Touch>/fire", Key::F);
    Pointers().PointerDown(0, Screen({550, 150}));
    Pointers().PointerMove(0, Screen({590, 150}));  // still on it
    _world->RunFrames(2);
    EXPECT_TRUE(TouchControls::KeyHeld(Key::F));
    // The button spans x 500 to 600, so 590 was inside and 700 is outside; leaving it acts as a
    // release though the finger stays down.
    Pointers().PointerMove(0, Screen({700, 150}));
    _world->RunFrames(2);
    EXPECT_FALSE(TouchControls::KeyHeld(Key::F));
    EXPECT_EQ(Read("<Touch>/fire").x, 0.0f);
    Pointers().PointerMove(0, Screen({550, 150}));  // back over it: still let go
    _world->RunFrames(2);
    EXPECT_FALSE(TouchControls::KeyHeld(Key::F));
}

TEST_F(TouchTest, DisablingAHeldButtonReleasesItsKey) {
    TouchButton* b = AddButton({500, 100}, {100, 100}, "<Touch>/fire", Key::F);
    b->pressInputKey = true;
    Pointers().PointerDown(0, Screen({550, 150}));
    _world->RunFrames(2);
    ASSERT_TRUE(input.KeyHeld(Key::F));
    b->GetGameObject().SetActive(false);
    // One frame is enough, where a lifted finger takes two: the button is switched off between
    // frames, ahead of the next input update.
    _world->Frame();
    EXPECT_FALSE(input.KeyHeld(Key::F));
    EXPECT_TRUE(input.KeyWentUp(Key::F));
    EXPECT_EQ(Read("<Touch>/fire").x, 0.0f);
    EXPECT_FALSE(TouchControls::KeyHeld(Key::F));
}

}  // namespace
}  // namespace TouchTesting
