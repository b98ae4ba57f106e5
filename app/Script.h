#pragma once
// Scripted input for headless runs and tests: one command per line; '#' starts a comment.
//
// clang-format off
//   wait 2                        run frames for 2 seconds of unscaled time (at most 600)
//   frames 10                     run 10 frames (a whole number, at most 36000)
//   click MenuPanel/HumansButton  press the button at that path (the end of an object path, in any scene)
//   until scene Arena [5]         run frames until the active scene is "Arena"; fails after 5 s
//                                 (10 s when omitted, at most 600)
//   until panel GamePanel [5]     run frames until that panel is open; same time limit
//   expect scene Arena            the active scene's name
//   expect loaded Service         a scene of that name is loaded
//   expect panel GamePanel        that panel is open (shown and active)
//   expect nopanel LoadingPanel   that panel is not open
//   expect active <path>          that object is active in the hierarchy
//   expect inactive <path>        that object is not active in the hierarchy
//   expect timescale 1            the time scale
//   call <operation>              GameFlowManager.RestartScene, GameFlowManager.LoadMenu, PauseGame,
//                                 ResumeGame or KillPlayer (the battle player's health runs out)
//   state                         print the active scene, the loaded scenes, the open panels and the time
//                                 scale
//   dump                          print the scene tree with every authored field
//   log <text>                    print a line
//
// Playing: a control is a key, mouse or gamepad button as the input data names it (Space, LeftShift, W,
// Digit1, LeftButton, RightButton, ButtonSouth, Start...; any case). Positions and motions are in window
// pixels from the top-left corner, y down (the interface maps them to drawn pixels), each 0 to 16384 or
// -16384 to 16384 (the mouse's rounded to whole pixels, as the window reports them); a finger is 0 to 9;
// "over" spreads a motion over 1 to 36000 frames, one step each. A pointer or finger off the window, a
// finger put down twice or moved or lifted while up fails the step.
//   press Space                   hold a control down until released
//   release Space                 let it go
//   tap LeftButton                press, run one frame, let go (seen released in the frame after)
//   hold W for 0.5                press, run frames for 0.5 s (at most 600), let go
//   move pointer 40 -10           move the mouse 40 right and 10 up: mouse look reads it as the delta;
//                                 while the pointer is locked the position stays put
//   pointer 640 360               move the mouse to that position (widgets under it see it; the way
//                                 there is mouse motion too, as from a real mouse)
//   scroll -1                     turn the wheel by whole or part steps (-100 to 100), up positive
//   finger 0 down 200 600         touch the screen with a finger at that position
//   finger 0 move 80 0 [over 10]  move it by that much, at once or over 10 frames
//   finger 0 up                   lift it
//   drag 200 600 to 300 600 over 10
//                                 a free finger down at the first point, moved to the second over the
//                                 frames, lifted
//   stick 0.5 1                   the gamepad's left stick, each axis -1 to 1, y up (forward)
//   stick right 1 0               its right stick
//   trigger right 1               a trigger, 0 to 1
// clang-format on
//
// Keys, the mouse and fingers go in as window events, so the input system and the interface's pointers
// (on-screen controls, buttons) see them as they see the devices; the gamepad, which the window reports by
// an opened device only, goes in as the input system's device events of a pad the script connects.
// Either way a press is seen from the next frame, as a real one is.
//
// Every wait ends: a number out of its range (negative, not a number, "frames 1e10", "frames 2.5") makes
// the script broken before anything runs, and so does any other number out of its range or a control
// name the input does not know. Exit codes of `game --script`: 0 passed, 1 a step failed,
// 2 a broken script (or file), 128 + the signal number (130, 143) when SIGINT or SIGTERM stopped the run,
// which they do at the next frame.
#include "engine/core/Math.h"
#include "engine/core/World.h"

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;

namespace Game {

struct ScriptStep {
    int line = 0;
    std::string text;
    std::vector<std::string> words;
    double number = 0;  // the checked count, seconds or value of wait, frames, until and expect timescale
    std::vector<double> numbers;  // the checked numbers of the playing commands, in the order written
};

/// The bounds of the waiting commands.
inline constexpr double kMaxWaitSeconds = 600;
inline constexpr double kDefaultUntilSeconds = 10;
inline constexpr long kMaxFrames = 36000;
/// The bounds of the playing commands.
inline constexpr double kMaxPixels = 16384;
inline constexpr double kMaxScrollSteps = 100;
inline constexpr int kScriptFingers = 10;
/// The gamepad that scripted sticks, triggers and pad buttons belong to.
inline constexpr int kScriptGamepad = 0;

struct ScriptResult {
    bool ok = true;
    int failedLine = 0;
    std::string message;
    int stopSignal = 0;  // the signal that stopped the run, or 0

    /// The program's exit code for this result (see the header comment).
    int ExitCode() const { return stopSignal ? 128 + stopSignal : ok ? 0 : 1; }
};

/// Makes SIGINT and SIGTERM stop a running script at its next frame. They replace the window library's
/// handlers, which only queue a quit event that no script reads.
void StopScriptsOnQuitSignals();

class ScriptRunner {
public:
    ScriptRunner(Engine::World& world, std::ostream& out) : _world(world), _out(out) {}

    /// Parses a script (no world needed); false with `error` naming the line when it is broken.
    static bool Parse(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);
    /// Runs every step, stopping at the first that fails.
    ScriptResult Run(const std::vector<ScriptStep>& steps);
    /// The state a tester needs, as printed by "state".
    std::string State() const;

private:
    bool Step(const ScriptStep& step, std::string& failure);
    /// One frame, unless a quit signal came: then false with `failure` saying so.
    bool Frame(std::string& failure);
    /// The playing commands; false with `failure` when the step cannot be done.
    bool Play(const ScriptStep& step, std::string& failure);
    bool SetControl(const std::string& name, bool down, std::string& failure);
    bool SendWindowEvent(const SDL_Event& event, std::string& failure);
    bool MovePointer(Engine::Vector2 to, Engine::Vector2 motion, std::string& failure);
    bool Finger(int finger, int type, Engine::Vector2 at, Engine::Vector2 motion, std::string& failure);
    bool MoveFinger(int finger, Engine::Vector2 by, long frames, std::string& failure);
    Engine::Vector2 WindowSize() const;

    Engine::World& _world;
    std::ostream& _out;
    std::optional<Engine::Vector2> _pointer;  // where the scripted mouse is (the window's centre at first)
    std::map<int, Engine::Vector2> _fingers;  // the scripted fingers on the screen
    bool _gamepadConnected = false;
};

/// Finds an active-or-not object whose path ends with `path` (matching whole names), in any loaded scene.
Engine::GameObject* FindByPath(const Engine::World& world, const std::string& path);

}  // namespace Game
