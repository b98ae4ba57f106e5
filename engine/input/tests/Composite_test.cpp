/*
 * Checks how key composites, sticks and the d-pad turn into axis and vector2 values. Each test
 * binds an action on the fixture's InputSystem, sets device state, runs a frame so that the state
 * takes effect, and reads the action. Opposite parts of a composite cancel, and a 2D composite is
 * normalised unless its description says otherwise.
 */
#include "engine/input/tests/InputFixture.h"

#include <cmath>

using namespace InputTesting;

namespace {

// The component size of a unit-length diagonal: 0.7071 squared, twice, adds up to 1.
const float kDiag = std::sqrt(0.5f);

struct WasdCase {
    std::vector<Key> held;
    Vector2 expected;
};

// Compares with a tolerance, because normalising goes through a square root and needn't hit the
// expected floats exactly.
void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

}  // namespace

TEST_F(InputTest, WasdCompositeGivesUnitLengthDiagonals) {
    BindingDesc wasd = BindingDesc::Vector2D("<Keyboard>/w", "<Keyboard>/s", "<Keyboard>/a", "<Keyboard>/d");
    wasd.up.push_back("<Keyboard>/upArrow");  // a part may list several keys
    Action& move = AddAction({.name = "Move", .type = ValueType::Vector2, .bindings = {wasd}});
    // Opposite keys cancel before the length is fixed: W, S and D add up to (1, 0), which keeps
    // its full length instead of shrinking to 0.7071. The last row uses the extra key of the up
    // part.
    const WasdCase cases[] = {
        {{}, {0, 0}},
        {{Key::W}, {0, 1}},
        {{Key::S}, {0, -1}},
        {{Key::A}, {-1, 0}},
        {{Key::D}, {1, 0}},
        {{Key::W, Key::D}, {kDiag, kDiag}},
        {{Key::W, Key::A}, {-kDiag, kDiag}},
        {{Key::S, Key::D}, {kDiag, -kDiag}},
        {{Key::S, Key::A}, {-kDiag, -kDiag}},
        {{Key::W, Key::S}, {0, 0}},
        {{Key::W, Key::S, Key::D}, {1, 0}},
        {{Key::UpArrow, Key::A}, {-kDiag, kDiag}},
    };
    for (const WasdCase& c : cases) {
        // Lets go of the previous row's keys, which would otherwise add to this one. Release and
        // presses fall in the same frame, so a key in both rows ends up held.
        input.ReleaseAll();
        for (Key k : c.held)
            input.PressKey(k);
        _world->Frame();
        SCOPED_TRACE(::testing::Message()
                     << c.held.size() << " keys, expected " << c.expected.x << "," << c.expected.y);
        ExpectNear(move.ReadValue<Vector2>(), c.expected);
        EXPECT_NEAR(glm::length(move.ReadValue<Vector2>()), glm::length(c.expected), 1e-5f);
    }
}

TEST_F(InputTest, UnnormalisedCompositeAddsItsParts) {
    // The trailing false turns normalising off, so W and D give (1, 1) with a length of about
    // 1.414.
    Action& move = AddAction({.name = "Move",
                              .type = ValueType::Vector2,
                              .bindings = {BindingDesc::Vector2D("<Keyboard>/w", "<Keyboard>/s",
                                                                 "<Keyboard>/a", "<Keyboard>/d", false)}});
    input.PressKey(Key::W);
    input.PressKey(Key::D);
    _world->Frame();
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(1, 1));
}

TEST_F(InputTest, AxisCompositeAndStickDriveOneAxis) {
    // Q is the negative part and E the positive one, so Q alone reads -1 and both together -1 + 1
    // = 0.
    Action& zoom = AddAction({.name = "Zoom",
                              .type = ValueType::Axis,
                              .bindings = {BindingDesc::Axis1D("<Keyboard>/q", "<Keyboard>/e"),
                                           BindingDesc::Control("<Gamepad>/rightStick/y")}});
    input.PressKey(Key::Q);
    _world->Frame();
    EXPECT_FLOAT_EQ(zoom.ReadValue<float>(), -1.0f);
    input.PressKey(Key::E);
    _world->Frame();
    EXPECT_FLOAT_EQ(zoom.ReadValue<float>(), 0.0f);
    // Both keys must be up before the stick is tried, so that the value read can come only from
    // the second binding.
    input.ReleaseKey(Key::Q);
    input.ReleaseKey(Key::E);
    // The large x is a decoy: the binding names the stick's y, so 0.9 must not show up.
    input.SetGamepadStick(0, GamepadStick::Right, {0.9f, -0.3f});
    _world->Frame();
    EXPECT_FLOAT_EQ(zoom.ReadValue<float>(), -0.3f);
}

TEST_F(InputTest, DpadAndHalfAxesReadAsTheirDirections) {
    Action& nav = AddAction(
        {.name = "Nav", .type = ValueType::Vector2, .bindings = {BindingDesc::Control("<Gamepad>/dpad")}});
    // No type is given, and the action behaves as a button, yet its analogue value can still be
    // read as a float.
    Action& next =
        AddAction({.name = "Next", .bindings = {BindingDesc::Control("<Gamepad>/leftStick/right")}});
    input.PressGamepadButton(0, GamepadButton::DpadLeft);
    input.PressGamepadButton(0, GamepadButton::DpadUp);
    // Pushed far to the wrong side; a binding that looked only at the size of x would press here.
    input.SetGamepadStick(0, GamepadStick::Left, {-0.9f, 0});
    _world->Frame();
    // The d-pad isn't normalised, unlike the WASD composite: left and up read as (-1, 1).
    EXPECT_EQ(nav.ReadValue<Vector2>(), Vector2(-1, 1));
    EXPECT_FALSE(next.IsPressed()) << "pushing left is not right";
    input.SetGamepadStick(0, GamepadStick::Left, {0.9f, 0});
    _world->Frame();
    EXPECT_TRUE(next.IsPressed());
    EXPECT_FLOAT_EQ(next.ReadValue<float>(), 0.9f);
}
