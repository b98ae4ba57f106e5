/*
 * Checks the raw state of keys and mouse frame by frame, and the names by which keys and buttons
 * are found and saved. Presses and releases wait until the next update, so the tests call Frame()
 * before they read the new state. Held state and mouse position last across frames, while
 * went-down, went-up and scroll belong to one frame. The name tests need no world.
 */
#include "engine/core/ReflectImpl.h"
#include "engine/input/tests/InputFixture.h"

using namespace InputTesting;

namespace {

// One frame of a running sequence. The steps aren't independent: each starts from the held state
// its predecessor left, so inserting or removing one can change what the following ones should
// expect.
struct KeyStep {
    const char* before;  // what happens before the frame: "" nothing, "d" down, "u" up, "du" tap, "ud"...
    bool held, wentDown, wentUp;
};

}  // namespace

TEST_F(InputTest, KeyStateAcrossFrames) {
    // Edges are kept even when they cancel out within a frame. "du" on a free key ends up not held
    // but reports both down and up, so a quick tap isn't lost; "ud" on a held key ends up held and
    // reports both as well.
    const KeyStep steps[] = {
        {"", false, false, false}, {"d", true, true, false},  {"", true, false, false},
        {"d", true, false, false},  // a repeated down while held is no new press
        {"u", false, false, true}, {"", false, false, false}, {"du", false, true, true},
        {"", false, false, false}, {"d", true, true, false},  {"ud", true, true, true},
        {"u", false, false, true},
    };
    int frame = 0;
    for (const KeyStep& s : steps) {
        // Each letter is one event on E, sent in the order of the string; an empty string sends
        // none.
        for (const char* c = s.before; *c; ++c)
            *c == 'd' ? input.PressKey(Key::E) : input.ReleaseKey(Key::E);
        _world->Frame();
        SCOPED_TRACE("frame " + std::to_string(frame++) + " after \"" + s.before + "\"");
        EXPECT_EQ(input.KeyHeld(Key::E), s.held);
        EXPECT_EQ(input.KeyWentDown(Key::E), s.wentDown);
        EXPECT_EQ(input.KeyWentUp(Key::E), s.wentUp);
        // The shorthands read the current world's system.
        EXPECT_EQ(Engine::Input::KeyHeld(Key::E), s.held);
        EXPECT_EQ(Engine::Input::KeyWentDown(Key::E), s.wentDown);
        EXPECT_EQ(Engine::Input::KeyWentUp(Key::E), s.wentUp);
        EXPECT_FALSE(input.KeyHeld(Key::F)) << "other keys untouched";
    }
}

TEST_F(InputTest, KeyStateChangesOnlyAtTheNextUpdate) {
    _world->Frame();
    input.PressKey(Key::F);
    // Between frames the queries still answer for the last update, so code running in the same
    // frame sees one consistent state.
    EXPECT_FALSE(input.KeyHeld(Key::F));
    EXPECT_FALSE(input.KeyWentDown(Key::F));
    _world->Frame();
    EXPECT_TRUE(input.KeyWentDown(Key::F));
}

TEST_F(InputTest, MouseButtonsPositionAndScroll) {
    input.PressMouseButton(MouseButton::Right);
    input.SetMousePosition({100, 40});
    // Two scrolls before one frame add up: 1 + 2 = 3.
    input.ScrollMouse({0, 1});
    input.ScrollMouse({0, 2});
    _world->Frame();
    EXPECT_TRUE(input.MouseButtonHeld(MouseButton::Right));
    EXPECT_TRUE(input.MouseButtonWentDown(MouseButton::Right));
    EXPECT_FALSE(input.MouseButtonHeld(MouseButton::Left));
    EXPECT_EQ(input.MousePosition(), Vector2(100, 40));
    EXPECT_EQ(input.MouseScroll(), Vector2(0, 3));
    input.ReleaseMouseButton(MouseButton::Right);
    // No new scroll or movement arrives before this frame, which separates what resets from what
    // stays.
    _world->Frame();
    EXPECT_TRUE(input.MouseButtonWentUp(MouseButton::Right));
    EXPECT_EQ(input.MouseScroll(), Vector2(0, 0)) << "scroll is per frame";
    EXPECT_EQ(input.MousePosition(), Vector2(100, 40)) << "position stays";
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverythingHeld) {
    Action& move = AddAction({.name = "Move",
                              .type = ValueType::Vector2,
                              .bindings = {BindingDesc::Control("<Gamepad>/leftStick")}});
    // Holds something on each of the three devices, so that a device forgotten by ReleaseAll would
    // show.
    input.PressKey(Key::W);
    input.PressMouseButton(MouseButton::Left);
    input.SetGamepadStick(0, GamepadStick::Left, {0, 1});
    _world->Frame();
    // Fatal, because an action that never started couldn't be canceled and the last check would
    // mean nothing.
    ASSERT_TRUE(move.InProgress());
    // Acts like ordinary releases at the next update: keys report went-up and actions are
    // canceled, instead of the state being wiped silently.
    input.ReleaseAll();
    _world->Frame();
    EXPECT_FALSE(input.KeyHeld(Key::W));
    EXPECT_TRUE(input.KeyWentUp(Key::W));
    EXPECT_FALSE(input.MouseButtonHeld(MouseButton::Left));
    EXPECT_TRUE(move.WasCanceledThisFrame());
}

TEST(KeyNames, NamesRoundTripAndIgnoreCase) {
    // A sample from each group of keys: letter, digit, named key, modifier, function key, numpad
    // and arrow.
    for (Key k : {Key::A, Key::Digit0, Key::Space, Key::LeftShift, Key::F12, Key::Numpad5, Key::UpArrow}) {
        const auto name = KeyName(k);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(FindKey(name), k) << name;
    }
    EXPECT_EQ(FindKey("leftshift"), Key::LeftShift);
    // Digits are found by the bare figure as well as through the name KeyName gives them.
    EXPECT_EQ(FindKey("7"), Key::Digit7);
    EXPECT_EQ(FindKey("0"), Key::Digit0);
    // An unknown name gives an empty result, not Key::Unknown.
    EXPECT_FALSE(FindKey("Spacebar"));
    EXPECT_EQ(FindGamepadButton("buttonsouth"), GamepadButton::South);
    EXPECT_EQ(FindMouseButton("ForwardButton"), MouseButton::Forward);
}

TEST(KeyNames, KeyCodesAreAuthoredByName) {
    LoadContext ctx;
    ctx.file = "scene.json";
    // Starts as Unknown so that the successful load visibly changes it.
    Key key = Key::Unknown;
    EXPECT_TRUE(FieldIO<Key>::Load(Json("LeftShift"), key, ctx)) << ctx.error;
    EXPECT_EQ(key, Key::LeftShift);
    // Keys are saved by name, not by number, so saved files don't depend on the order of the enum.
    EXPECT_EQ(FieldIO<Key>::Dump(Key::E), Json("E"));
    EXPECT_FALSE(FieldIO<Key>::Load(Json("Spacebar"), key, ctx));
    EXPECT_NE(ctx.error.find("Spacebar"), std::string::npos) << ctx.error;
}
