/*
 * Checks the value processors, first alone and then as part of a running action. ApplyProcessors
 * runs a list in order over a value, with a flag for one or two dimensions. In an action, a
 * binding's own processors run first, the strongest binding is then picked, and the action's
 * processors work on the winner.
 */
#include "engine/input/tests/InputFixture.h"

using namespace InputTesting;

namespace {

// With twoDimensional false only x carries the value, and y is expected to stay 0.
struct ProcessorCase {
    const char* what;
    std::vector<Processor> processors;
    bool twoDimensional;
    Vector2 in, out;
};

}  // namespace

TEST(Processors, EachKindOnOneAndTwoDimensions) {
    // The dead zone works on the vector's length and maps min..max to 0..1: 0.6 gives (0.6 - 0.2)
    // / 0.8 = 0.5. For (0.15, 0.15) the length is 0.212, so it passes although each axis is below
    // 0.2, and comes out as 0.0107 per axis. The 1D clamp row guards against lifting the unused y
    // to the minimum of 0.25.
    const ProcessorCase cases[] = {
        {"dead zone swallows small values", {Processor::DeadZone(0.2f, 1.0f)}, true, {0.1f, 0.1f}, {0, 0}},
        {"dead zone is radial", {Processor::DeadZone(0.2f, 1.0f)}, true, {0.15f, 0.15f}, {0.0107f, 0.0107f}},
        {"dead zone rescales", {Processor::DeadZone(0.2f, 1.0f)}, true, {0, 0.6f}, {0, 0.5f}},
        {"dead zone saturates at max", {Processor::DeadZone(0.2f, 0.8f)}, true, {0.9f, 0}, {1, 0}},
        {"dead zone keeps the sign in 1D", {Processor::DeadZone(0.2f, 1.0f)}, false, {-0.6f, 0}, {-0.5f, 0}},
        {"invert both", {Processor::Invert()}, true, {0.3f, -0.2f}, {-0.3f, 0.2f}},
        {"invert y only", {Processor::Invert(false, true)}, true, {0.3f, -0.2f}, {0.3f, 0.2f}},
        {"scale per axis", {Processor::Scale(2, -3)}, true, {0.5f, 0.5f}, {1, -1.5f}},
        {"normalize", {Processor::Normalize()}, true, {3, 4}, {0.6f, 0.8f}},
        {"normalize zero stays zero", {Processor::Normalize()}, true, {0, 0}, {0, 0}},
        {"normalize 1D is the sign", {Processor::Normalize()}, false, {-0.2f, 0}, {-1, 0}},
        {"clamp", {Processor::Clamp(-1, 1)}, true, {2, -3}, {1, -1}},
        {"1D clamp keeps y at zero", {Processor::Clamp(0.25f, 1)}, false, {0.1f, 0}, {0.25f, 0}},
        {"in order: invert then dead zone",
         {Processor::Invert(), Processor::DeadZone(0.5f, 1)},
         true,
         {0.75f, 0},
         {-0.5f, 0}},
    };
    for (const ProcessorCase& c : cases) {
        const Vector2 out = ApplyProcessors(c.processors, c.in, c.twoDimensional);
        // The tolerance is loose enough for expected values rounded to four places, such as
        // 0.0107.
        EXPECT_NEAR(out.x, c.out.x, 1e-3f) << c.what;
        EXPECT_NEAR(out.y, c.out.y, 1e-3f) << c.what;
    }
}

TEST_F(InputTest, StickDeadZoneKeepsAValueActionAtRest) {
    Action& move = AddAction(
        {.name = "Move",
         .type = ValueType::Vector2,
         .bindings = {BindingDesc::Control("<Gamepad>/leftStick", {Processor::DeadZone(0.2f, 1.0f)})}});
    PhaseLog log;
    // Attached before the first frame, so that a phase fired by drift would be caught.
    log.Attach(move, input);
    // The length is about 0.11, well below the minimum of 0.2; the next sample, at about 0.13,
    // differs but is swallowed too.
    input.SetGamepadStick(0, GamepadStick::Left, {0.05f, -0.1f});  // a worn stick drifting at rest
    _world->Frame();
    input.SetGamepadStick(0, GamepadStick::Left, {-0.1f, 0.08f});
    _world->Frame();
    EXPECT_TRUE(log.calls.Empty());
    EXPECT_EQ(move.Phase(), ActionPhase::Waiting);
    input.SetGamepadStick(0, GamepadStick::Left, {0, 0.6f});
    _world->Frame();
    EXPECT_NEAR(move.ReadValue<Vector2>().y, 0.5f, 1e-5f);
    // The tag is the update number: nothing in updates 1 and 2, then started and performed
    // together in the third.
    EXPECT_TRUE(log.calls.Were({"started@3", "performed@3"}));
}

TEST_F(InputTest, ActionProcessorsRunAfterTheStrongestBindingIsChosen) {
    // Inverted look for every binding at once.
    Action& look = AddAction({.name = "Look",
                              .type = ValueType::Vector2,
                              .processors = {Processor::Invert(false, true), Processor::Scale(2)},
                              .bindings = {BindingDesc::Control("<Gamepad>/rightStick"),
                                           BindingDesc::Control("<Mouse>/delta", {Processor::Scale(0.1f)})}});
    // Its length of 0.56 beats the mouse's 0.28, so the stick wins outright and the two aren't
    // added.
    input.SetGamepadStick(0, GamepadStick::Right, {0.5f, 0.25f});
    input.MoveMouse({2, 2});  // 0.2, 0.2 after its own scale: weaker than the stick
    _world->Frame();
    // From (0.5, 0.25) the invert makes (0.5, -0.25) and the scale by 2 makes (1, -0.5).
    EXPECT_NEAR(look.ReadValue<Vector2>().x, 1.0f, 1e-5f);
    EXPECT_NEAR(look.ReadValue<Vector2>().y, -0.5f, 1e-5f);
}
