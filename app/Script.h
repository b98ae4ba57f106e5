#pragma once
// Scripted input for headless runs and tests: one command per line, '#' starts a comment.
//
//   wait 2                       run frames for 2 seconds of unscaled time
//   frames 10                    run 10 frames
//   click MenuPanel/HumansButton press the button at that path (the end of an object path, in any scene)
//   until scene Arena 5          run frames until the active scene is "Arena" (fails after 5 s)
//   until panel GamePanel 5      run frames until that panel is open
//   expect scene Arena           the active scene's name
//   expect loaded Service        a scene of that name is loaded
//   expect panel GamePanel       that panel is open (shown and active)
//   expect nopanel LoadingPanel  that panel is not open
//   expect active <path>         that object is active in the hierarchy (also: expect inactive <path>)
//   expect timescale 1
//   call <operation>             GameFlowManager.RestartScene | GameFlowManager.LoadMenu | PauseGame |
//   ResumeGame state                        print the active scene, the loaded scenes, the open panels and
//   the time scale dump                         print the scene tree with every authored field log <text>
//   print a line
#include "engine/core/World.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace Game {

struct ScriptStep {
    int line = 0;
    std::string text;
    std::vector<std::string> words;
};

struct ScriptResult {
    bool ok = true;
    int failedLine = 0;
    std::string message;
};

class ScriptRunner {
public:
    ScriptRunner(Engine::World& world, std::ostream& out) : _world(world), _out(out) {}

    /// Parses a script; false with `error` naming the line on a syntax error.
    static bool Parse(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);
    /// Runs every step, stopping at the first that fails.
    ScriptResult Run(const std::vector<ScriptStep>& steps);
    /// The state a tester needs, as printed by "state".
    std::string State() const;

private:
    bool Step(const ScriptStep& step, std::string& failure);

    Engine::World& _world;
    std::ostream& _out;
};

/// Finds an active-or-not object whose path ends with `path` (matching whole names), in any loaded scene.
Engine::GameObject* FindByPath(const Engine::World& world, const std::string& path);

}  // namespace Game
