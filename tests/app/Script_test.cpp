// Scripted headless runs: the parser's errors, a failing step's exit code, and the real program end to end.
#include "app/Script.h"
#include "GameFixture.h"
#include "app/Interface.h"
#include "engine/core/Cursor.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/touch/TouchJoystick.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

using namespace GameTest;

// Takes scripts through three stages. Plain tests give text to Parse, which either fills a list of
// steps or returns false with an error that names the line. Fixture tests then hand parsed steps
// to a runner inside this process and look at input actions, interface clicks and the result. The
// last tests start the built program as a child process and read its output file and exit code: 0
// for a passed script, 1 for a failed step, 2 for a script that does not parse, and 128 plus the
// signal number for a run stopped by a signal.
TEST(ScriptParse, RejectsUnknownCommandsAndWrongArgumentCountsNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"frames 2\njump 3\n", "line 2: unknown command \"jump\""},
        {"# comment\nclick\n", "line 2: \"click\" takes 1 argument(s)"},
        {"until scene\n", "line 1: \"until\" takes 3 argument(s)"},
    };
    for (const Case& c : cases) {
        std::vector<Game::ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(Game::ScriptRunner::Parse(c.text, steps, error));
        EXPECT_EQ(error, c.error);
    }
    // The good script has three lines but gives two steps: the blank line is skipped, and the text
    // after # is dropped without losing the "wait" before it.
    std::vector<Game::ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(Game::ScriptRunner::Parse("wait 1 # a second\n\nstate\n", steps, error));
    EXPECT_EQ(steps.size(), 2u);
}

TEST(ScriptParse, RefusesWaitsWithoutABoundAsABrokenScript) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Two kinds of bad value must both be refused while parsing: numbers outside the range, and
    // text that is no plain number. 36001 is one past the limit that the good script below uses.
    // "nan" needs its own case because every ordered comparison with it is false, so a test for
    // "too small or too large" would let it through. "2s" begins with a good number and is refused
    // for what follows it.
    const Case cases[] = {
        {"frames 1e10\n", "line 1: \"frames\" takes a whole number from 0 to 36000, not \"1e10\""},
        {"frames -1\n", "line 1: \"frames\" takes a whole number from 0 to 36000, not \"-1\""},
        {"frames 2.5\n", "line 1: \"frames\" takes a whole number"},
        {"frames 36001\n", "line 1: \"frames\" takes a whole number"},
        {"frames 99999999999999999999\n", "line 1: \"frames\" takes a whole number"},
        {"state\nwait 1e10\n", "line 2: \"wait\" takes seconds from 0 to 600, not \"1e10\""},
        {"wait -1\n", "line 1: \"wait\" takes seconds from 0 to 600"},
        {"wait nan\n", "line 1: \"wait\" takes seconds"},
        {"wait inf\n", "line 1: \"wait\" takes seconds"},
        {"wait 2s\n", "line 1: \"wait\" takes seconds"},
        {"until scene Arena 1e9\n", "line 1: \"until\" gives up after seconds from 0 to 600, not \"1e9\""},
        {"until panel GamePanel -5\n", "line 1: \"until\" gives up after seconds"},
        {"until tower Arena 5\n", "line 1: \"until\" takes \"scene\" or \"panel\""},
        {"expect timescale fast\n", "line 1: \"expect timescale\" takes a number, not \"fast\""},
    };
    for (const Case& c : cases) {
        std::vector<Game::ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(Game::ScriptRunner::Parse(c.text, steps, error)) << c.text;
        // A position of 0 means that the message starts with the expected text, so the table may
        // leave out the tail of a message. A missing text gives npos, which fails as well.
        EXPECT_EQ(error.find(c.error), 0u) << c.text << error;
    }
    std::vector<Game::ScriptStep> steps;
    std::string error;
    // The upper limits 36000 and 600 are themselves allowed. The assertion must stop the test on
    // failure, because the lines below index four steps that would not be there.
    ASSERT_TRUE(Game::ScriptRunner::Parse("frames 36000\nwait 600\nuntil scene Arena\nuntil panel P 0.5\n",
                                          steps, error))
        << error;
    EXPECT_EQ(steps[0].number, 36000);
    EXPECT_EQ(steps[1].number, 600);
    EXPECT_EQ(steps[2].number, Game::kDefaultUntilSeconds)
        << "until without a time gives up after the default";
    EXPECT_EQ(steps[3].number, 0.5);
}

TEST(ScriptParse, ChecksThePlayingCommandsShapesControlsAndBounds) {
    struct Case {
        const char* text;
        const char* error;  // empty: a good line
    };
    // The good lines sit on the edges of the ranges, such as 16384 pixels, finger 9 and 36000
    // frames, and the bad ones lie just past them: 16385, 10 and 36001. "leftshift" is accepted
    // beside the "LeftShift" used in a program test below, so the case of a control's name does
    // not matter there. A movement needs at least one frame, so "over 0" is refused.
    const Case cases[] = {
        {"press Space", ""},
        {"release leftshift", ""},
        {"tap LeftButton", ""},
        {"press ButtonSouth", ""},
        {"hold W for 0.5", ""},
        {"move pointer -16384 16384", ""},
        {"pointer 0 1079", ""},
        {"scroll -1.5", ""},
        {"finger 9 down 10 20", ""},
        {"finger 0 move -5 5 over 36000", ""},
        {"finger 0 up", ""},
        {"drag 10 20 to 30 40 over 1", ""},
        {"stick -1 1", ""},
        {"stick right 0.5 0", ""},
        {"trigger left 1", ""},
        {"press Jump", "\"press\": no key or button is called \"Jump\""},
        {"tap", "\"tap\" is written \"tap CONTROL\""},
        {"hold W 2", "\"hold\" is written \"hold CONTROL for SECONDS\""},
        {"hold W for 601", "\"hold\" takes seconds from 0 to 600, not \"601\""},
        {"move mouse 1 1", "\"move\" is written \"move pointer DX DY\""},
        {"move pointer 16385 0", "\"move\" takes pixels from -16384 to 16384, not \"16385\""},
        {"pointer -1 0", "\"pointer\" takes pixels from 0 to 16384, not \"-1\""},
        {"pointer 5 nan", "\"pointer\" takes pixels from 0 to 16384, not \"nan\""},
        {"scroll 101", "\"scroll\" takes steps from -100 to 100, not \"101\""},
        {"finger 10 up", "\"finger\" takes a finger from 0 to 9, not \"10\""},
        {"finger 0.5 up", "\"finger\" takes a finger from 0 to 9, not \"0.5\""},
        {"finger 0 down 5", "\"finger\" is written \"finger N down X Y\""},
        {"finger 0 move 1 1 over 0",
         "\"finger\" moves over a whole number of frames from 1 to 36000, not \"0\""},
        {"finger 0 move 1 1 over 2.5", "\"finger\" moves over a whole number of frames"},
        {"finger 0 move 1 1 during 2", "\"finger\" is written"},
        {"drag 1 2 to 3 4", "\"drag\" is written \"drag X Y to X2 Y2 over FRAMES\""},
        {"drag 1 2 to 3 4 over 36001", "\"drag\" moves over a whole number of frames from 1 to 36000"},
        {"stick 1.5 0", "\"stick\" takes an axis from -1 to 1, not \"1.5\""},
        {"stick up 0 0", "\"stick\" is written"},
        {"trigger right -0.1", "\"trigger\" takes a value from 0 to 1, not \"-0.1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Game::ScriptStep> steps;
        std::string error;
        const bool parsed = Game::ScriptRunner::Parse(std::string("state\n") + c.text + "\n", steps, error);
        // An empty expected text marks a good line, which must parse; the checks on the message
        // are then skipped.
        if (*c.error == '\0') {
            EXPECT_TRUE(parsed) << error;
            continue;
        }
        EXPECT_FALSE(parsed);
        EXPECT_EQ(error.find(std::string("line 2: ") + c.error), 0u) << error;
    }
}

namespace {

// A world with a headless display wired to the input system and the interface as the program wires them,
// a small input asset, and a pixel canvas (1280 x 720, origin bottom-left) for on-screen controls.
class ScriptPlayTest : public GameTest::WorldFixture {
protected:
    ScriptPlayTest() {
        _world->CreateScene("Play");
        // Jump, Fire and Crouch are bound to three different devices, so one table of cases can
        // cover keyboard, mouse and gamepad. Move listens to both the gamepad's stick and the
        // on-screen one.
        const auto asset = Engine::Input::ParseInputAsset(R"({ "maps": [ { "name": "Player", "enabled": true,
            "actions": [
              { "name": "Jump", "type": "button", "bindings": [ { "path": "<Keyboard>/space" } ] },
              { "name": "Fire", "type": "button", "bindings": [ { "path": "<Mouse>/leftButton" } ] },
              { "name": "Crouch", "type": "button", "bindings": [ { "path": "<Gamepad>/buttonEast" } ] },
              { "name": "Look", "type": "vector2", "bindings": [ { "path": "<Mouse>/delta" } ] },
              { "name": "Move", "type": "vector2",
                "bindings": [ { "path": "<Gamepad>/leftStick" }, { "path": "<Touch>/leftStick" } ] } ] } ] })",
                                                          "test input");
        // If the asset does not parse, no maps are added. The tests therefore check the result of
        // FindAction before they use an action.
        if (asset) input.AddMaps(*asset);
        Game::ConnectInterface(*_world, display);
        canvas = Engine::GameObject::Create("Canvas")->AddBehaviour<Engine::UI::Canvas>();
        // A fixed scale of 1 makes one canvas unit one window pixel. Only the direction of y
        // differs: canvas height 200 is window pixel 720 - 200 = 520, the number the scripts below
        // use.
        canvas->scaling = Engine::UI::CanvasScaling::FixedScale;
        canvas->fixedScale = 1;
    }
    // The lock state is set through a static call and not on the world, so a test that locks the
    // cursor would pass that state on to the next one unless it is put back here.
    void TearDown() override {
        Engine::Cursor::SetLockState(Engine::Cursor::LockState::None);
        GameTest::WorldFixture::TearDown();
    }

    /// A box that takes pointers, by its bottom-left corner and size on the canvas.
    Engine::GameObject* AddBox(const char* name, Engine::Vector2 min, Engine::Vector2 size) {
        Engine::GameObject* o = Engine::GameObject::Create(name, &canvas->GetGameObject());
        auto* rt = o->AddBehaviour<Engine::UI::RectTransform>();
        // With both anchors and the pivot at the bottom-left corner, the anchored position is the
        // box's corner and the size delta is its whole size. Other anchors or another pivot would
        // shift or stretch the box away from the pixels that the scripts aim at.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition(min);
        rt->SetSizeDelta(size);
        o->AddBehaviour<Engine::UI::Image>();
        return o;
    }

    /// Runs a script that must pass.
    void Play(const std::string& script) {
        std::vector<Game::ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(Game::ScriptRunner::Parse(script, steps, error)) << error;
        std::ostringstream out;
        // Each call uses a new runner, but the world and its input system carry over, so a script
        // may find the pointer where the one before it left it.
        const Game::ScriptResult result = Game::ScriptRunner(*_world, out).Run(steps);
        ASSERT_TRUE(result.ok) << out.str();
    }

    // These two members are initialised after the base class has made the world and before the
    // constructor's body runs, which needs both of them. Gamepads are not opened, so the gamepad
    // input in these tests comes from the scripts.
    Engine::Input::InputSystem& input =
        _world->AddSystem<Engine::Input::InputSystem>(Engine::Input::InputSettings{.openGamepads = false});
    Engine::Render::RenderWorld& display = Engine::Render::RenderWorld::Install(*_world);
    Engine::UI::Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(ScriptPlayTest, HoldingAKeyOrButtonStartsAndPerformsItsActionInTheNextFrameAndCancelsItAfter) {
    struct Case {
        const char* control;
        const char* action;
    };
    const Case cases[] = {{"Space", "Jump"}, {"LeftButton", "Fire"}, {"ButtonEast", "Crouch"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Engine::Input::Action* action = input.FindAction(c.action);
        ASSERT_NE(action, nullptr);
        std::map<std::string, std::vector<int64_t>> seen;  // phase: frames, counted from the script's start
        const int64_t start = Engine::Time::FrameCount();
        // Makes one handler for each phase. The phase and the start frame are captured by value
        // because the handler outlives this call; the map is captured by reference so that all
        // three handlers fill the same one.
        auto record = [&](const char* phase) {
            return [&seen, phase, start](const Engine::Input::ActionContext&) {
                seen[phase].push_back(Engine::Time::FrameCount() - start);
            };
        };
        action->Started.Subscribe(record("started"));
        action->Performed.Subscribe(record("performed"));
        action->Canceled.Subscribe(record("canceled"));
        // 0.49 s is 29.4 frames of 1/60 s: the hold runs 30 frames, away from any rounding edge.
        Play(fmt::format("frames 2\nhold {} for 0.49\nframes 3\n", c.control));
        // The first two frames pass idle. The press is seen in frame 3, where the action both
        // starts and performs, and the hold covers the 30 frames 3 to 32. The release is seen in
        // frame 33, which the script's last three frames leave room for.
        const std::map<std::string, std::vector<int64_t>> expected = {
            {"started", {3}}, {"performed", {3}}, {"canceled", {33}}};
        EXPECT_EQ(seen, expected);
        // The handlers refer to this round's map, which ends with the round. They must be gone
        // before the next round raises the same events.
        action->Started.Clear();
        action->Performed.Clear();
        action->Canceled.Clear();
    }
}

TEST_F(ScriptPlayTest, MovingThePointerGivesTheLookDeltaForOneFrameLockedOrNot) {
    struct Case {
        Engine::Cursor::LockState lock;
        Engine::Vector2 position;  // where the pointer ends, from the window's centre (640, 360)
    };
    // Window y runs downwards, so the move by (40, -10) takes a free pointer from (640, 360) to
    // (680, 350). A locked pointer ends at the centre, although the first round left it at (680,
    // 350). The look delta must be the same in both cases.
    const Case cases[] = {{Engine::Cursor::LockState::None, {680, 350}},
                          {Engine::Cursor::LockState::Locked, {640, 360}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.lock));
        Engine::Cursor::SetLockState(c.lock);
        Engine::Input::Action* look = input.FindAction("Look");
        ASSERT_NE(look, nullptr);
        std::vector<Game::ScriptStep> steps;
        std::string error;
        // The one frame after the move lets the input system take in the motion, so the action
        // still holds its delta when the run returns.
        ASSERT_TRUE(Game::ScriptRunner::Parse("move pointer 40 -10\nframes 1\n", steps, error));
        std::ostringstream out;
        Game::ScriptRunner runner(*_world, out);
        ASSERT_TRUE(runner.Run(steps).ok) << out.str();
        const Engine::Vector2 delta = look->ReadValue<Engine::Vector2>();
        EXPECT_FLOAT_EQ(delta.x, 40);
        EXPECT_FLOAT_EQ(delta.y, 10) << "up on screen is up for the look";
        EXPECT_EQ(input.MousePosition(), c.position);
        // This frame brings no new motion. A delta that added up or stayed would show here as a
        // value other than zero.
        _world->Frame();
        EXPECT_EQ(look->ReadValue<Engine::Vector2>(), Engine::Vector2(0, 0)) << "motion lasts one frame";
    }
}

TEST_F(ScriptPlayTest, AFingerMovedOrDraggedOnTheOnScreenStickMovesItsValueAndTheAction) {
    // A 200 x 200 stick centred at canvas (200, 200), which is window pixel (200, 520).
    Engine::GameObject* base = AddBox("Stick", {100, 100}, {200, 200});
    auto* stick = base->AddBehaviour<Engine::Input::TouchJoystick>();
    // Without a dead zone the value is simply the finger's offset divided by the radius, so the
    // expected numbers can be worked out by hand.
    stick->deadZone = 0;
    Engine::Input::Action* move = input.FindAction("Move");
    ASSERT_NE(move, nullptr);
    // By the time Play returns the finger is up and the action reads zero, so the largest value
    // has to be caught while the script runs. It is reset for each script because the handler
    // stays subscribed through both.
    Engine::Vector2 strongest{0, 0};
    move->Performed.Subscribe([&](const Engine::Input::ActionContext&) {
        const Engine::Vector2 v = move->ReadValue<Engine::Vector2>();
        if (glm::length(v) > glm::length(strongest)) strongest = v;
    });
    struct Case {
        const char* name;
        const char* script;
    };
    // 50 right and 80 up of a radius of 100, then let go.
    const Case cases[] = {
        {"finger", "finger 3 down 200 520\nfinger 3 move 50 -80 over 4\nframes 1\nfinger 3 up\nframes 2\n"},
        {"drag", "drag 200 520 to 250 440 over 4\nframes 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        strongest = {0, 0};
        Play(c.script);
        // 50 / 100 gives 0.5, and 80 / 100 gives 0.8, positive because up on the screen is up for
        // the stick. The length is about 0.94, still inside the unit circle, so limiting the stick
        // to its radius would not change it. The drag from (200, 520) to (250, 440) covers the
        // same offset.
        EXPECT_NEAR(strongest.x, 0.5f, 1e-4f);
        EXPECT_NEAR(strongest.y, 0.8f, 1e-4f);
        EXPECT_EQ(stick->Value(), Engine::Vector2(0, 0)) << "let go";
        EXPECT_EQ(move->ReadValue<Engine::Vector2>(), Engine::Vector2(0, 0));
    }
}

TEST_F(ScriptPlayTest, TappingTheLeftButtonOverAButtonClicksItThroughTheInterface) {
    // Canvas (600, 100) to (800, 200) is window pixels x 600..800, y 520..620.
    auto* button = AddBox("Button", {600, 100}, {200, 100})->AddBehaviour<Engine::UI::Button>();
    int clicks = 0;
    button->Clicked.Subscribe([&] { ++clicks; });
    struct Case {
        const char* script;
        int clicks;
    };
    // A click needs the left button, with both press and release over the box. In the fourth
    // script the pointer goes from (610, 530) to (710, 540), still inside, and clicks. In the last
    // it goes from x 700 to 1000, past the right edge at 800, and does not. The closing frame
    // gives the interface time to see the release.
    const Case cases[] = {
        {"pointer 700 570\ntap LeftButton\nframes 1\n", 1},
        {"pointer 700 570\ntap RightButton\nframes 1\n", 0},
        {"pointer 100 100\ntap LeftButton\nframes 1\n", 0},
        {"pointer 610 530\npress LeftButton\nmove pointer 100 10\nrelease LeftButton\nframes 1\n", 1},
        {"pointer 700 570\npress LeftButton\nmove pointer 300 0\nrelease LeftButton\nframes 1\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        clicks = 0;
        Play(c.script);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(ScriptPlayTest, FingersAndPointersOffTheWindowOrNotDownFailTheStep) {
    // These lines all parse, since the parser knows neither the window's size nor which fingers
    // are down; they fail when run. x 1280 is one past the last column, 1279. The rounds share one
    // world, so the two scripts that need finger 0 up come before the one that puts it down.
    const char* scripts[] = {"finger 0 up\n", "finger 0 move 1 1\n", "finger 0 down 5 5\nfinger 0 down 6 6\n",
                             "pointer 1280 10\n", "finger 1 down 1300 10\n"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        std::vector<Game::ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(Game::ScriptRunner::Parse(script, steps, error)) << error;
        std::ostringstream out;
        EXPECT_FALSE(Game::ScriptRunner(*_world, out).Run(steps).ok) << out.str();
    }
}

class ScriptRunTest : public GameFixture {};

TEST_F(ScriptRunTest, AFailingStepStopsTheRunAndNamesItsLine) {
    std::vector<Game::ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(Game::ScriptRunner::Parse("until panel MenuPanel 5\nclick LevelsPanel/ArenaButton\nstate\n",
                                          steps, error));
    std::ostringstream out;
    Game::ScriptRunner runner(World(), out);
    const Game::ScriptResult r = runner.Run(steps);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedLine, 2);
    EXPECT_NE(r.message.find("not active"), std::string::npos) << r.message;
    EXPECT_NE(out.str().find("open panels: MenuPanel"), std::string::npos) << "prints the state on failure";
}

TEST(GameProgram, HeadlessMenuFlowScriptPassesAndABrokenExpectationFails) {
    TempFolder data;
    // Goes through the shell for the sake of the redirections. The call returns a wait status and
    // not an exit code, so it is unpacked here, with -1 for a command that did not exit normally.
    auto run = [&](const std::string& script) {
        const std::string cmd = std::string(GAME_BINARY) + " --headless --fixed-clock --data-dir " +
                                data.Path().string() + " --script " + script + " > " +
                                (data.Path() / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(std::string(GAME_SOURCE_ASSETS) + "/scripts/menu_flow.txt"), 0);
    // The script parses, but Arena is not the scene while the menu is up, so the expectation fails
    // and the code is 1. The next script fails before any step runs and gives 2.
    data.Write("bad.txt", "until panel MenuPanel 5\nexpect scene Arena\n");
    EXPECT_EQ(run((data.Path() / "bad.txt").string()), 1);
    data.Write("syntax.txt", "fly away\n");
    EXPECT_EQ(run((data.Path() / "syntax.txt").string()), 2);
}

TEST(GameProgram, AQuitSignalEndsAScriptedRunAtOnceWithItsOwnExitCode) {
    TempFolder data;
    data.Write("long.txt", "until panel MenuPanel 5\nwait 600\n");
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // A file of its own per run: the parent must not see the previous run's progress.
        const std::string out = (data.Path() / ("out" + std::to_string(signal) + ".txt")).string();
        // The program is started by fork and exec rather than through a shell, so the child's
        // process id is the game's own and the signal goes straight to it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The order matters: opening for writing empties the file, and the error stream then
            // appends to the same file instead of emptying it again.
            std::freopen(out.c_str(), "w", stdout);
            std::freopen(out.c_str(), "a", stderr);
            const std::string dataDir = data.Path().string();
            const std::string script = (data.Path() / "long.txt").string();
            execl(GAME_BINARY, GAME_BINARY, "--headless", "--fixed-clock", "--data-dir", dataDir.c_str(),
                  "--script", script.c_str(), static_cast<char*>(nullptr));
            // Reached only if the program could not be started. _exit leaves the child without
            // running the test program's exit handlers or flushing its copied buffers, and 99
            // cannot be mistaken for the expected 143 or 130.
            _exit(99);
        }
        // Reads the whole file anew at each call, because the child goes on writing to it.
        auto output = [&] {
            std::ifstream in(out);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        };
        // Signal once the long wait has begun; then the run must end within a few frames, not 600 s.
        const auto start = std::chrono::steady_clock::now();
        while (output().find("> wait 600") == std::string::npos &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The loop above also ends when its time runs out, so the text has to be looked for once
        // more.
        ASSERT_NE(output().find("> wait 600"), std::string::npos) << output();
        kill(child, signal);
        int status = 0;
        const auto signalled = std::chrono::steady_clock::now();
        // With WNOHANG the call returns 0 while the child still runs, which lets this loop keep
        // its own time limit. Once it returns the child's id, the status is filled in.
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() - signalled > std::chrono::seconds(30)) {
                // The child is killed and then waited for before the test fails, so that no
                // process stays behind to run out the 600 s.
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                FAIL() << "the run went on after the signal\n" << output();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by its own handler, not killed by the signal";
        // SIGTERM is 15 and SIGINT is 2, so the codes are 143 and 130.
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_NE(output().find("STOPPED at line 2: stopped by signal " + std::to_string(signal)),
                  std::string::npos)
            << output();
    }
}

TEST(GameProgram, PlaysTheGameFromAScriptAndRefusesABrokenPlayingLine) {
    TempFolder data;
    // Writes the script's text to a file first, as the program takes a path. Each call overwrites
    // the script and the output of the one before.
    auto run = [&](const std::string& script) {
        data.Write("play.txt", script);
        const std::string cmd = std::string(GAME_BINARY) + " --headless --fixed-clock --data-dir " +
                                data.Path().string() + " --script " + (data.Path() / "play.txt").string() +
                                " > " + (data.Path() / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Sends mouse, keyboard and gamepad input through one run and expects the menu to be still
    // open at the end.
    EXPECT_EQ(run(std::string("until panel MenuPanel 5\n") +
                  "pointer 10 10\ntap LeftButton\nhold LeftShift for 0.1\nmove pointer 5 5\n"
                  "drag 100 100 to 150 100 over 3\nstick 0.5 0\ntap ButtonSouth\nexpect panel MenuPanel\n"),
              0);
    // "finger 2 up" is well formed and fails only when it runs, hence 1. The hold of 1e9 seconds
    // is refused by the parser, hence 2.
    EXPECT_EQ(run("until panel MenuPanel 5\nfinger 2 up\n"), 1) << "a finger that is not down";
    EXPECT_EQ(run("hold Space for 1e9\n"), 2);
}

TEST(GameProgram, AnUnboundedWaitIsABrokenScript) {
    TempFolder data;
    data.Write("forever.txt", "frames 1e10\n");
    const std::string cmd = std::string(GAME_BINARY) + " --headless --fixed-clock --data-dir " +
                            data.Path().string() + " --script " + (data.Path() / "forever.txt").string() +
                            " > " + (data.Path() / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(data.Path() / "out.txt");
    std::stringstream text;
    text << in.rdbuf();
    // The program puts the script's file name in front of the parser's own message, so the line
    // number can be traced to a file.
    EXPECT_NE(text.str().find("forever.txt: line 1: \"frames\" takes a whole number"), std::string::npos)
        << text.str();
}
