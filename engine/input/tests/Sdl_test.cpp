/*
 * Checks the path from SDL events to key state, mouse state and actions. The helpers build events
 * by hand, Feed hands them to the InputSystem, and the next Frame() makes them visible. The
 * fixture's tests keep openGamepads off and so need no device; the last two tests build their own
 * world with default settings, where SDL's controller subsystem runs and controllers are really
 * opened. The very last one attaches a virtual joystick and passes on the events SDL itself
 * raises.
 */
#include "engine/input/tests/InputFixture.h"

#include <SDL.h>

using namespace InputTesting;

namespace {

// The state follows from the type, so the two can't disagree. A nonzero repeat marks an
// auto-repeat, which SDL sends as a further key-down.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    // The key symbol depends on the keyboard layout, the scancode on the position; the symbol is
    // looked up so that the event is consistent.
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    return e;
}

// The pad is the joystick's instance id, which stays with a device while it is connected.
SDL_Event ButtonEvent(Uint32 type, SDL_JoystickID pad, SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// SDL reports one axis per event, as a signed 16-bit value; on sticks, y grows downwards.
SDL_Event AxisEvent(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

// Carries both the absolute position and the movement since the last event, with y growing
// downwards in each. SDL marks mouse events made from touches by SDL_TOUCH_MOUSEID in which.
SDL_Event MouseMotion(Sint32 x, Sint32 y, Sint32 dx, Sint32 dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// The position is fixed at (10, 20); the mouse test below expects to read it back.
SDL_Event MouseButtonEvent(Uint32 type, Uint8 button, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = 10;
    e.button.y = 20;
    return e;
}

}  // namespace

TEST_F(InputTest, FedKeyEventsReachKeyStateAndActions) {
    Action& jump = AddAction({.name = "Jump", .bindings = {BindingDesc::Control("<Keyboard>/space")}});
    Action& move = AddAction({.name = "Move",
                              .type = ValueType::Vector2,
                              .bindings = {BindingDesc::Vector2D("<Keyboard>/w", "<Keyboard>/s",
                                                                 "<Keyboard>/a", "<Keyboard>/d")}});
    PhaseLog log;
    log.Attach(jump, input);

    // Two events before one frame: both must be handled, not just the latest.
    input.Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    input.Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
    _world->Frame();
    EXPECT_TRUE(input.KeyWentDown(Key::Space));
    EXPECT_TRUE(jump.IsPressed());
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(1, 0));

    // Auto-repeat while held is neither a new press nor a release.
    input.Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1));
    // The frame in which only the repeat arrives.
    _world->Frame();
    EXPECT_FALSE(input.KeyWentDown(Key::Space));
    EXPECT_TRUE(input.KeyHeld(Key::Space));

    input.Feed(KeyEvent(SDL_KEYUP, SDL_SCANCODE_SPACE));
    _world->Frame();
    EXPECT_TRUE(input.KeyWentUp(Key::Space));
    // Update 2, which saw only the auto-repeat, leaves no entry: performed doesn't fire again
    // while the key is held.
    EXPECT_TRUE(log.calls.Were({"started@1", "performed@1", "canceled@3"}));
}

TEST_F(InputTest, FedControllerEventsReachActions) {
    Action& jump = AddAction({.name = "Jump",
                              .bindings = {BindingDesc::Control("<Keyboard>/space"),
                                           BindingDesc::Control("<Gamepad>/buttonSouth")}});
    Action& move = AddAction({.name = "Move",
                              .type = ValueType::Vector2,
                              .bindings = {BindingDesc::Control("<Gamepad>/leftStick")}});
    Action& fire = AddAction({.name = "Fire", .bindings = {BindingDesc::Control("<Gamepad>/rightTrigger")}});
    PhaseLog log;
    log.Attach(jump, input);

    // No device-added event comes first. The pad gets its entry from the first event that carries
    // its id.
    const SDL_JoystickID pad = 4;
    input.Feed(ButtonEvent(SDL_CONTROLLERBUTTONDOWN, pad, SDL_CONTROLLER_BUTTON_A));
    // The largest positive value maps to 1.
    input.Feed(AxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    // About half of the range with the sign turned round, so it reads as +0.5.
    input.Feed(AxisEvent(pad, SDL_CONTROLLER_AXIS_LEFTY, -16384));  // pushed forward: up
    // Triggers run from 0 to 32767, so this is about 0.92 and counts as pressed.
    input.Feed(AxisEvent(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
    _world->Frame();
    EXPECT_TRUE(jump.IsPressed());
    EXPECT_NEAR(move.ReadValue<Vector2>().x, 1.0f, 1e-4f);
    EXPECT_NEAR(move.ReadValue<Vector2>().y, 0.5f, 1e-4f) << "one axis event keeps the other axis";
    EXPECT_TRUE(fire.IsPressed());
    // Four events with the same id make one pad. The check is fatal because the first element is
    // read next.
    ASSERT_EQ(input.Gamepads().size(), 1u);
    EXPECT_EQ(input.Gamepads()[0].id, pad);

    input.Feed(ButtonEvent(SDL_CONTROLLERBUTTONUP, pad, SDL_CONTROLLER_BUTTON_A));
    _world->Frame();
    EXPECT_FALSE(jump.IsPressed());

    // Unplugged while the stick is pushed: the action lets go.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal SDL gives the instance id here, the same number as in the pad's other events.
    removed.cdevice.which = pad;
    input.Feed(removed);
    _world->Frame();
    EXPECT_TRUE(move.WasCanceledThisFrame());
    EXPECT_TRUE(input.Gamepads().empty());
    // The log follows Jump alone. It was already released in update 2, so the unplugging in update
    // 3 adds no second cancel.
    EXPECT_TRUE(log.calls.Were({"started@1", "performed@1", "canceled@2"}));
}

TEST_F(InputTest, FedMouseEventsAreYUpAndTouchMiceAreIgnored) {
    Action& look = AddAction(
        {.name = "Look", .type = ValueType::Vector2, .bindings = {BindingDesc::Control("<Mouse>/delta")}});
    Action& fire = AddAction({.name = "Fire", .bindings = {BindingDesc::Control("<Mouse>/leftButton")}});

    // SDL's movement of -2 in y comes out as +2, as the action's y points up.
    input.Feed(MouseMotion(50, 60, 3, -2));  // moved right and away from the player
    input.Feed(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    _world->Frame();
    EXPECT_EQ(look.ReadValue<Vector2>(), Vector2(3, 2));
    EXPECT_TRUE(fire.IsPressed());
    // The button event came after the motion and carries its own position, so (10, 20) replaces
    // (50, 60). The position keeps SDL's direction of y; only the movement is turned.
    EXPECT_EQ(input.MousePosition(), Vector2(10, 20));

    // A finger on the screen: SDL also reports it as a mouse, which the on-screen controls already handle.
    input.Feed(MouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    // Were this taken for a real mouse, Look would read 40 in size on both axes, and the right
    // button below would be held.
    input.Feed(MouseMotion(300, 300, 40, 40, SDL_TOUCH_MOUSEID));
    input.Feed(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, SDL_TOUCH_MOUSEID));
    _world->Frame();
    // Also shows that movement lasts one frame: the earlier (3, 2) is gone.
    EXPECT_EQ(look.ReadValue<Vector2>(), Vector2(0, 0));
    EXPECT_FALSE(input.MouseButtonHeld(MouseButton::Right));
    EXPECT_FALSE(fire.IsPressed());

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The precise amount and the whole step differ on purpose, so the result of 1.5 shows which
    // one is read.
    wheel.wheel.preciseY = 1.5f;
    wheel.wheel.y = 1;
    // A flipped wheel reports reversed values, so the sign is turned: 1.5 becomes -1.5.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    input.Feed(wheel);
    _world->Frame();
    EXPECT_EQ(input.MouseScroll(), Vector2(0, -1.5f));
}

TEST_F(InputTest, LosingFocusReleasesWhatWasHeld) {
    Action& run = AddAction({.name = "Run", .bindings = {BindingDesc::Control("<Keyboard>/leftShift")}});
    input.Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT));
    _world->Frame();
    // Fatal, since the release below proves nothing unless the key was held first.
    ASSERT_TRUE(run.IsPressed());
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    // Focus changes arrive as a window event with a subtype, so both fields have to be set.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.Feed(focus);  // the key-up goes to whatever window has focus now
    _world->Frame();
    EXPECT_FALSE(run.IsPressed());
    // Losing focus looks like a normal release to both readers: the action is canceled and the key
    // reports went-up.
    EXPECT_TRUE(run.WasCanceledThisFrame());
    EXPECT_TRUE(input.KeyWentUp(Key::LeftShift));
}

TEST(InputSdl, OpeningAMissingControllerWarnsAndGoesOn) {
    World world{WorldOptions{.fixedClock = true}};
    // Made before the system is added, so warnings from its start-up would count as well.
    Log::Capture capture;
    auto& input = world.AddSystem<InputSystem>();  // starts SDL's controller subsystem
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // For an added device SDL gives a device index here, not the instance id used by the other
    // controller events.
    added.cdevice.which = 57;  // no such device
    input.Feed(added);
    world.Frame();
    EXPECT_TRUE(input.Gamepads().empty());
    // A pad that can't be opened is a warning, not an error, and leaves no entry in the list.
    EXPECT_EQ(capture.Count(Log::Level::Warning), 1u);
    EXPECT_TRUE(capture.Contains(Log::Level::Warning, "game controller 57"));
}

// A virtual SDL joystick stands in for a real pad: plugged in, used and pulled out through SDL's own events.
TEST(InputSdl, AHotPluggedControllerIsOpenedUsedAndReleased) {
    // The fixture isn't used because it turns openGamepads off, and this test needs the controller
    // to be opened for real.
    World world{WorldOptions{.fixedClock = true}};
    auto& input = world.AddSystem<InputSystem>();
    ActionMap* map = input.AddMap(
        {.name = "Player",
         .actions = {{.name = "Jump", .bindings = {BindingDesc::Control("<Gamepad>/buttonSouth")}},
                     {.name = "Move",
                      .type = ValueType::Vector2,
                      .bindings = {BindingDesc::Control("<Gamepad>/leftStick")}}}});
    Action& jump = *map->FindAction("Jump");
    Action& move = *map->FindAction("Move");
    // Stands in for a main loop: moves all waiting SDL events into the system. It has to run
    // before each Frame(), or that frame would see nothing new.
    auto pump = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            input.Feed(e);
    };

    SDL_VirtualJoystickDesc desc{};
    // SDL checks this field and refuses a description whose version doesn't match.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // Marks the joystick as a game controller, so that SDL raises controller events for it and not
    // just plain joystick ones.
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Sized by the controller enums, so the SDL_CONTROLLER_ constants can be used directly as
    // button and axis numbers below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Bench pad";
    // This is a device index, needed again for detaching; the system knows the pad by its instance
    // id.
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    // Passes on the event that announces the new device, which makes the system open it.
    pump();
    world.Frame();
    ASSERT_EQ(input.Gamepads().size(), 1u);
    EXPECT_EQ(input.Gamepads()[0].name, "Bench pad");
    // SDL finds a joystick by instance id only while it is open, so a result here shows that the
    // system has opened the pad.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(input.Gamepads()[0].id);
    ASSERT_NE(stick, nullptr);

    // These calls only store the new state; SDL turns it into events when it is polled in pump().
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32767);
    pump();
    world.Frame();
    EXPECT_TRUE(jump.IsPressed());
    EXPECT_NEAR(move.ReadValue<Vector2>().y, 1.0f, 1e-3f);

    // Pulled out while button and stick are still held, so no release events come from the user's
    // side and the removal itself has to cancel both actions.
    SDL_JoystickDetachVirtual(index);
    pump();
    world.Frame();
    EXPECT_TRUE(input.Gamepads().empty());
    EXPECT_FALSE(jump.IsPressed());
    EXPECT_TRUE(jump.WasCanceledThisFrame());
    EXPECT_TRUE(move.WasCanceledThisFrame());
}
