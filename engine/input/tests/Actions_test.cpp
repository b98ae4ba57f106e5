/*
 * Tests how actions turn device state into values and into started, performed and canceled phases.
 * A test adds actions to a map, changes devices through the input system, runs a frame and then
 * reads the action; changes made before a frame take effect in its update. Where order matters, a
 * PhaseLog records each callback as phase@update, counting updates from 1. Later tests cover
 * disabling, lookups by name, bad paths and pointer lock.
 */
#include "engine/input/tests/InputFixture.h"

using namespace InputTesting;

namespace {

// Leaves type and interaction at their defaults, which gives press behaviour. The paths differ in
// case from the name tables ("space", "buttonSouth") and still resolve, because names compare
// without regard to case.
ActionDesc Jump() {
    return {.name = "Jump",
            .bindings = {BindingDesc::Control("<Keyboard>/space"),
                         BindingDesc::Control("<Gamepad>/buttonSouth")}};
}

}  // namespace

TEST_F(InputTest, KeyboardAndGamepadDriveTheSameActionWithTheSamePhases) {
    Action& jump = AddAction(Jump());
    PhaseLog log;
    log.Attach(jump, input);

    // Keyboard: press in update 1, hold through 2, release in 3.
    input.PressKey(Key::Space);
    _world->Frame();
    EXPECT_TRUE(jump.IsPressed());
    EXPECT_TRUE(jump.WasPerformedThisFrame());
    _world->Frame();
    EXPECT_TRUE(jump.IsPressed());
    // Performed marks the update in which the press happened, while IsPressed lasts as long as the
    // key is down.
    EXPECT_FALSE(jump.WasPerformedThisFrame());
    input.ReleaseKey(Key::Space);
    _world->Frame();
    EXPECT_FALSE(jump.IsPressed());
    EXPECT_TRUE(jump.WasCanceledThisFrame());
    EXPECT_TRUE(log.calls.Were({"started@1", "performed@1", "canceled@3"}));

    // The same pattern from a gamepad, three updates later.
    log.calls.Clear();
    // Pad 7 was not announced with ConnectGamepad; writing to one of its controls is enough to
    // drive the action.
    input.PressGamepadButton(7, GamepadButton::South);
    _world->Frame();
    EXPECT_TRUE(jump.IsPressed());
    _world->Frame();
    input.ReleaseGamepadButton(7, GamepadButton::South);
    _world->Frame();
    // Clearing the log does not reset the update count: the press lands in update 4, the hold in 5
    // and the release in 6.
    EXPECT_TRUE(log.calls.Were({"started@4", "performed@4", "canceled@6"}));
}

TEST_F(InputTest, AStillHeldBindingKeepsThePressAlive) {
    Action& jump = AddAction(Jump());
    PhaseLog log;
    log.Attach(jump, input);
    input.PressKey(Key::Space);
    _world->Frame();
    // The pad joins in update 2 and Space leaves in update 3. Neither adds a log entry, because
    // the action as a whole stays pressed until the pad lets go in update 4.
    input.PressGamepadButton(0, GamepadButton::South);
    _world->Frame();
    input.ReleaseKey(Key::Space);
    _world->Frame();
    EXPECT_TRUE(jump.IsPressed()) << "the pad still holds it";
    input.ReleaseGamepadButton(0, GamepadButton::South);
    _world->Frame();
    EXPECT_FALSE(jump.IsPressed());
    EXPECT_TRUE(log.calls.Were({"started@1", "performed@1", "canceled@4"}));
}

// One row per frame: what the player does before the frame, then what the action reports in it.
struct PressStep {
    int keyChange;  // +1 press, -1 release, 0 nothing, 2 press and release before the same update
    bool pressed, started, performed, canceled;
    ActionPhase phase;
};

TEST_F(InputTest, PressPhasesFollowTheKeyOverFrames) {
    Action& fire = AddAction({.name = "Fire", .bindings = {BindingDesc::Control("<Keyboard>/f")}});
    // The rows run in sequence on one action, so each depends on the state left by the row before.
    // Canceled lasts a single frame and then falls back to Waiting.
    const PressStep steps[] = {
        {0, false, false, false, false, ActionPhase::Waiting},
        {+1, true, true, true, false, ActionPhase::Performed},
        {0, true, false, false, false, ActionPhase::Performed},
        {0, true, false, false, false, ActionPhase::Performed},
        {-1, false, false, false, true, ActionPhase::Canceled},
        {0, false, false, false, false, ActionPhase::Waiting},
        {2, false, true, true, true, ActionPhase::Canceled},  // a tap shorter than a frame is not lost
        {0, false, false, false, false, ActionPhase::Waiting},
    };
    int frame = 0;
    for (const PressStep& s : steps) {
        // A keyChange of 2 passes both conditions, giving a press and then a release before the
        // same update. The order matters, since the reverse would leave the key down.
        if (s.keyChange > 0) input.PressKey(Key::F);
        if (s.keyChange < 0 || s.keyChange == 2) input.ReleaseKey(Key::F);
        _world->Frame();
        SCOPED_TRACE("frame " + std::to_string(frame++));
        // For the tap row this is false although started and performed are true: the state shows
        // how the frame ended, the other flags show what happened during it.
        EXPECT_EQ(fire.IsPressed(), s.pressed);
        EXPECT_EQ(fire.ReadValue<bool>(), s.pressed);
        EXPECT_EQ(fire.WasStartedThisFrame(), s.started);
        EXPECT_EQ(fire.WasPerformedThisFrame(), s.performed);
        EXPECT_EQ(fire.WasCanceledThisFrame(), s.canceled);
        EXPECT_EQ(fire.Phase(), s.phase);
        EXPECT_FLOAT_EQ(fire.ReadValue<float>(), s.pressed ? 1.0f : 0.0f);
    }
}

// One row per frame: the stick position set before it, then the phases and value expected in it.
struct ValueStep {
    float stickX;
    bool started, performed, canceled;
    float value;
};

TEST_F(InputTest, ValuePhasesFollowTheValueOverFrames) {
    Action& steer = AddAction({.name = "Steer",
                               .type = ValueType::Axis,
                               .bindings = {BindingDesc::Control("<Gamepad>/leftStick/x")}});
    // No interaction is given, so this confirms that an Axis action defaults to Value. The rows
    // below would be meaningless in another mode, hence the assert.
    ASSERT_EQ(steer.Mode(), Interaction::Value);
    // Performed follows changes, not frames: a second 0.5 is silent. Going from 0.5 to -0.8
    // performs again without a cancel, because no update saw zero in between.
    const ValueStep steps[] = {
        {0.0f, false, false, false, 0.0f}, {0.5f, true, true, false, 0.5f},
        {0.5f, false, false, false, 0.5f}, {-0.8f, false, true, false, -0.8f},
        {0.0f, false, false, true, 0.0f},  {0.0f, false, false, false, 0.0f},
        {0.25f, true, true, false, 0.25f},
    };
    int frame = 0;
    for (const ValueStep& s : steps) {
        // The constant y of 0.3 shows that a binding to the stick's x ignores y: the action must
        // still cancel when x returns to 0.
        input.SetGamepadStick(1, GamepadStick::Left, {s.stickX, 0.3f});
        _world->Frame();
        SCOPED_TRACE("frame " + std::to_string(frame++));
        EXPECT_EQ(steer.WasStartedThisFrame(), s.started);
        EXPECT_EQ(steer.WasPerformedThisFrame(), s.performed);
        EXPECT_EQ(steer.WasCanceledThisFrame(), s.canceled);
        EXPECT_FLOAT_EQ(steer.ReadValue<float>(), s.value);
        EXPECT_EQ(steer.InProgress(), s.value != 0.0f);
    }
}

TEST_F(InputTest, TriggerPressHasHysteresisAroundThePressPoint) {
    Action& aim = AddAction({.name = "Aim", .bindings = {BindingDesc::Control("<Gamepad>/leftTrigger")}});
    // Pressing takes more than releasing. 0.6 presses and 0.45 keeps it, 0.3 releases, and then
    // 0.49 is not enough to press again even though it is above the 0.45 that held.
    const std::pair<float, bool> steps[] = {
        {0.3f, false}, {0.6f, true}, {0.45f, true}, {0.3f, false}, {0.49f, false}};
    for (const auto& [trigger, pressed] : steps) {
        input.SetGamepadTrigger(0, GamepadTrigger::Left, trigger);
        _world->Frame();
        EXPECT_EQ(aim.IsPressed(), pressed) << "trigger " << trigger;
    }
}

TEST_F(InputTest, ValueInteractionOnAButtonReportsEveryChange) {
    Action& throttle = AddAction({.name = "Throttle",
                                  .interaction = Interaction::Value,
                                  .bindings = {BindingDesc::Control("<Gamepad>/rightTrigger")}});
    PhaseLog log;
    log.Attach(throttle, input);
    // 0.2 already starts the action, since Value mode reacts to any non-zero amount instead of
    // waiting for a press point. The repeated 0.4 logs nothing in update 3, and 0 cancels in
    // update 4.
    for (float v : {0.2f, 0.4f, 0.4f, 0.0f}) {
        input.SetGamepadTrigger(0, GamepadTrigger::Right, v);
        _world->Frame();
    }
    EXPECT_TRUE(log.calls.Were({"started@1", "performed@1", "performed@2", "canceled@4"}));
}

TEST_F(InputTest, DisablingAMapCancelsAndSilencesItsActions) {
    Action& jump = AddAction(Jump());
    Action& menu =
        AddAction({.name = "Back", .bindings = {BindingDesc::Control("<Keyboard>/escape")}}, "Menu");
    PhaseLog log;
    log.Attach(jump, input);

    input.PressKey(Key::Space);
    _world->Frame();
    ASSERT_TRUE(jump.IsPressed());
    jump.Map().Disable();  // canceled at once, inside the call
    EXPECT_EQ(log.calls.Calls().back(), "canceled@1");
    EXPECT_FALSE(jump.IsPressed());
    EXPECT_FALSE(jump.IsEnabled());

    // The key changes while the map is off and ends up down, which sets up the re-enable check
    // further on.
    input.ReleaseKey(Key::Space);
    input.PressKey(Key::Space);
    input.PressKey(Key::Escape);
    _world->Frame();
    EXPECT_FALSE(jump.IsPressed());
    EXPECT_FALSE(jump.WasStartedThisFrame());
    EXPECT_FLOAT_EQ(jump.ReadValue<float>(), 0.0f);
    EXPECT_TRUE(menu.IsPressed()) << "other maps keep working";
    // Still started, performed and canceled from update 1; the key activity while disabled added
    // nothing.
    EXPECT_EQ(log.calls.Calls().size(), 3u);

    // Enabled again with the key still down: it reads the key at the next update.
    jump.Map().Enable();
    // Update 2 passed while the map was off, so the new press is logged at 3 without another
    // PressKey.
    _world->Frame();
    EXPECT_TRUE(jump.IsPressed());
    EXPECT_EQ(log.calls.Calls().back(), "performed@3");
}

TEST_F(InputTest, DisablingOneActionLeavesItsMapRunning) {
    Action& jump = AddAction(Jump());
    Action& crouch = AddAction({.name = "Crouch", .bindings = {BindingDesc::Control("<Keyboard>/c")}});
    // Both actions share a map, so the switch has to act on the single action for Crouch to keep
    // working.
    jump.SetEnabled(false);
    input.PressKey(Key::Space);
    input.PressKey(Key::C);
    _world->Frame();
    EXPECT_FALSE(jump.IsPressed());
    EXPECT_TRUE(crouch.IsPressed());
}

TEST_F(InputTest, ACallbackThatDisablesItsMapStopsTheRemainingPhases) {
    Action& jump = AddAction(Jump());
    PhaseLog log;
    // Subscribed before the log so that it runs first. Disabling cancels inside this call, which
    // is why the log receives canceled ahead of its own started.
    jump.Started.Subscribe([&](const ActionContext& c) { c.action.Map().Disable(); });
    log.Attach(jump, input);
    input.PressKey(Key::Space);
    _world->Frame();
    EXPECT_TRUE(log.calls.Were({"canceled@1", "started@1"}))
        << "the cancel ran inside the first Started subscriber; performed never follows";
    // The per-frame flags agree with the log: the cancel is recorded and the performed phase was
    // skipped.
    EXPECT_FALSE(jump.WasPerformedThisFrame());
    EXPECT_TRUE(jump.WasCanceledThisFrame());
}

TEST_F(InputTest, MouseDeltaLookIsPerformedWhileMovingAndCanceledWhenStill) {
    Action& look = AddAction(
        {.name = "Look", .type = ValueType::Vector2, .bindings = {BindingDesc::Control("<Mouse>/delta")}});
    // Two moves before one update are summed: 3 + 2 = 5 and 1 - 4 = -3.
    input.MoveMouse({3, 1});
    input.MoveMouse({2, -4});
    _world->Frame();
    EXPECT_TRUE(look.WasStartedThisFrame());
    EXPECT_EQ(look.ReadValue<Vector2>(), Vector2(5, -3)) << "motion adds up over the frame";
    input.MoveMouse({1, 0});
    _world->Frame();
    // Only the new motion counts, so the total starts from zero again each frame.
    EXPECT_EQ(look.ReadValue<Vector2>(), Vector2(1, 0));
    EXPECT_TRUE(look.WasPerformedThisFrame());
    // A frame without motion reads as zero, which ends the action without any release call.
    _world->Frame();
    EXPECT_TRUE(look.WasCanceledThisFrame());
    EXPECT_EQ(look.ReadValue<Vector2>(), Vector2(0, 0));
}

TEST_F(InputTest, StrongestBindingWinsAndContextsCarryTheValue) {
    Action& move = AddAction({.name = "Move",
                              .type = ValueType::Vector2,
                              .bindings = {BindingDesc::Control("<Gamepad>/leftStick"),
                                           BindingDesc::Control("<Touch>/leftStick")}});
    std::vector<Vector2> performed;
    move.Performed.Subscribe([&](const ActionContext& c) { performed.push_back(c.ReadValue<Vector2>()); });
    input.SetGamepadStick(0, GamepadStick::Left, {0.2f, 0});
    input.WriteVirtual("<Touch>/leftStick", Vector2{0, -0.9f});
    _world->Frame();
    // The longer vector wins whole, 0.9 against 0.2. Adding the two would have given (0.2, -0.9).
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0, -0.9f));
    // Read as a float, a vector gives its length, so the downward -0.9 comes out positive.
    EXPECT_FLOAT_EQ(move.ReadValue<float>(), 0.9f);
    input.WriteVirtual("<Touch>/leftStick", Vector2{0, 0});
    _world->Frame();
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0.2f, 0)) << "back to the pad once the touch stick rests";
    // Moving from one binding to the other is a change of value, so it performs once more. The
    // assert also protects the indexing below.
    ASSERT_EQ(performed.size(), 2u);
    EXPECT_EQ(performed[0], Vector2(0, -0.9f));
    EXPECT_EQ(performed[1], Vector2(0.2f, 0));
}

TEST_F(InputTest, DisconnectingAGamepadReleasesItsControls) {
    Action& jump = AddAction(Jump());
    input.ConnectGamepad(3, "Test pad");
    input.PressGamepadButton(3, GamepadButton::South);
    _world->Frame();
    ASSERT_EQ(input.Gamepads().size(), 1u);
    EXPECT_EQ(input.Gamepads()[0].name, "Test pad");
    EXPECT_TRUE(jump.IsPressed());
    // No button release is sent; the disconnect itself lets go of South, and the next update
    // reports the cancel.
    input.DisconnectGamepad(3);
    _world->Frame();
    EXPECT_TRUE(input.Gamepads().empty());
    EXPECT_TRUE(jump.WasCanceledThisFrame());
}

TEST_F(InputTest, LookupsByNameAndDuplicatesRefused) {
    Action& jump = AddAction(Jump());
    // The same name is accepted because it goes into a different map; names have to be unique only
    // within their map.
    AddAction({.name = "Jump"}, "Menu");
    EXPECT_EQ(input.FindAction("Player/Jump"), &jump);
    EXPECT_EQ(input.FindAction("Jump"), &jump) << "first map wins for a bare name";
    EXPECT_NE(input.FindAction("Menu/Jump"), &jump);
    EXPECT_EQ(input.FindAction("Player/Nope"), nullptr);
    EXPECT_EQ(Engine::Input::FindAction("Player/Jump"), &jump) << "through the current world";

    Log::Capture capture;
    // A refused duplicate returns null and logs an error, leaving the first action in place. The
    // next line does the same for a map, which makes the two errors counted below.
    EXPECT_EQ(input.FindMap("Player")->AddAction({.name = "Jump"}), nullptr);
    EXPECT_EQ(input.AddMap({.name = "Menu"}), nullptr);
    EXPECT_EQ(capture.Count(Log::Level::Error), 2u);
    EXPECT_TRUE(capture.Contains("\"Jump\""));
    EXPECT_TRUE(capture.Contains("\"Menu\""));
}

TEST_F(InputTest, ABadPathInCodeIsLoggedAndTheRestBinds) {
    // Has to exist before AddAction, because the bad path is logged while the action is being
    // added.
    Log::Capture capture;
    Action& jump = AddAction({.name = "Jump",
                              .bindings = {BindingDesc::Control("<Keyboard>/spacebar"),
                                           BindingDesc::Control("<Keyboard>/space")}});
    // The unknown key is dropped instead of being kept as a dead binding. "spacebar" does not
    // match "Space", since names must agree over their full length.
    EXPECT_EQ(jump.BindingCount(), 1u);
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    // The message has to carry both the action's full name and the faulty text, so the author can
    // find the binding.
    EXPECT_TRUE(capture.Contains("Player/Jump"));
    EXPECT_TRUE(capture.Contains("spacebar"));
    input.PressKey(Key::Space);
    _world->Frame();
    EXPECT_TRUE(jump.IsPressed());
}

TEST_F(InputTest, PointerLockChangesAreReportedOnceByTheNextUpdate) {
    std::vector<Cursor::LockState> seen;
    input.PointerLockChanged.Subscribe([&](Cursor::LockState s) { seen.push_back(s); });
    input.SetPointerLock(Cursor::LockState::Locked);
    EXPECT_EQ(Cursor::GetLockState(), Cursor::LockState::Locked);
    // The cursor changed at once, but subscribers hear of it only from an update.
    EXPECT_TRUE(seen.empty());
    // The second frame has no change, so a repeated report would show up as an extra entry in the
    // final list.
    _world->RunFrames(2);
    input.SetPointerLock(Cursor::LockState::None);
    _world->Frame();
    EXPECT_EQ(seen, (std::vector<Cursor::LockState>{Cursor::LockState::Locked, Cursor::LockState::None}));
    EXPECT_EQ(input.PointerLock(), Cursor::LockState::None);
}
