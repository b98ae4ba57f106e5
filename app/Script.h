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
//   call <operation>              GameFlowManager.RestartScene, GameFlowManager.LoadMenu, PauseGame or
//                                 ResumeGame
//   state                         print the active scene, the loaded scenes, the open panels and the time
//                                 scale
//   dump                          print the scene tree with every authored field
//   log <text>                    print a line
// clang-format on
//
// Every wait ends: a number out of its range (negative, not a number, "frames 1e10", "frames 2.5") makes
// the script broken before anything runs. Exit codes of `game --script`: 0 passed, 1 a step failed,
// 2 a broken script (or file), 128 + the signal number (130, 143) when SIGINT or SIGTERM stopped the run,
// which they do at the next frame.
#include "engine/core/World.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace Game {

struct ScriptStep {
    int line = 0;
    std::string text;
    std::vector<std::string> words;
    double number = 0;  // the checked count, seconds or value of wait, frames, until and expect timescale
};

/// The bounds of the waiting commands.
inline constexpr double kMaxWaitSeconds = 600;
inline constexpr double kDefaultUntilSeconds = 10;
inline constexpr long kMaxFrames = 36000;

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

    Engine::World& _world;
    std::ostream& _out;
};

/// Finds an active-or-not object whose path ends with `path` (matching whole names), in any loaded scene.
Engine::GameObject* FindByPath(const Engine::World& world, const std::string& path);

}  // namespace Game
