// The game program: a window until the player closes it, or headless (--headless) with a frame count or a
// script. Either way the same world runs with a render world; headless it plans frames and draws nothing.
#include "app/Boot.h"
#include "app/Display.h"
#include "app/Interface.h"
#include "app/Script.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// Goes to standard output and sets no exit code: the caller picks it, 0 when help was asked for
// and 2 for a bad command line.
void Usage() {
    std::puts(
        "usage: game [--headless] [--frames N] [--script FILE] [--screenshot FILE] [--fixed-clock] "
        "[--seed N] [--data-dir "
        "DIR] [--assets DIR] [--gles]\n"
        "  --headless     no window, no GPU, no sound card needed\n"
        "  --frames N     run N frames, then quit (without it a window runs until it is closed)\n"
        "  --script FILE  run a script of scripted input (see app/Script.h for it and its exit codes)\n"
        "  --screenshot FILE  save the last frame as a PNG when the run or the script ends (F12 saves one "
        "at\n"
        "                 any time into the data folder)\n"
        "  --fixed-clock  every frame lasts exactly 1/60 s (deterministic)\n"
        "  --seed N       seed of the run's random numbers (with --fixed-clock a run repeats exactly)\n"
        "  --data-dir DIR stored settings and log go here instead of the user's data folder\n"
        "  --gles         draw through OpenGL ES 3.0, as on a phone (GAME_GLES=1 does the same)\n"
        "Exit code 3: another copy of the game is running on the same data folder.");
}

}  // namespace

// Reads the options, boots the world, opens the display and connects the interface, then runs in
// one of three ways: a script, a counted number of frames, or until a quit is requested. A script
// takes precedence, so --frames has no effect beside it. `world` refers into `booted`, which
// therefore has to stay alive until the return.
int main(int argc, char** argv) {
    Game::BootOptions options;
    std::string script;
    std::string screenshot;
    // Negative means no count was given, which keeps --frames 0 a valid request for no frames.
    long frames = -1;
    bool headless = false;
    const char* glesVariable = std::getenv("GAME_GLES");
    // Only the exact value "1" counts. The option can turn this on but not off again.
    bool gles = glesVariable && std::strcmp(glesVariable, "1") == 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps `i` forward, so the loop does not read the value as an option too. Gives null when
        // the command line ends first.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--headless") {
            headless = true;
        } else if (a == "--gles") {
            gles = true;
        } else if (a == "--fixed-clock") {
            options.fixedClock = true;
        } else if (a == "--seed") {
            const char* v = next();
            char* end = nullptr;
            const unsigned long seed = v ? std::strtoul(v, &end, 10) : 0;
            // `v` is tested first because `end` is still null when the value is missing. With
            // "12x" `end` stops at the x, so the number is refused; an empty value leaves nothing
            // after `end`, hence the separate `*v` test.
            if (!v || *end || !*v || seed > 0xFFFFFFFFul) return Usage(), 2;
            options.seed = static_cast<uint32_t>(seed);
        } else if (a == "--frames") {
            const char* v = next();
            char* end = nullptr;
            frames = v ? std::strtol(v, &end, 10) : -1;
            if (!v || *end || frames < 0) return Usage(), 2;
        } else if (a == "--script") {
            const char* v = next();
            if (!v) return Usage(), 2;
            script = v;
        } else if (a == "--screenshot") {
            const char* v = next();
            if (!v) return Usage(), 2;
            screenshot = v;
        } else if (a == "--data-dir") {
            const char* v = next();
            if (!v) return Usage(), 2;
            options.dataDir = v;
        } else if (a == "--assets") {
            const char* v = next();
            if (!v) return Usage(), 2;
            options.assets = v;
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            Usage();
            return 2;
        }
    }
    // Set after the loop, so --headless works at any place among the options.
    options.headlessAudio = headless;
    Game::Booted booted = Game::Boot(options);
    // Tested before `ok` so that a second copy gets its own exit code instead of the general 1.
    if (booted.alreadyRunning) return 3;  // said why on the console and in the log; no window opened
    if (!booted.ok) return 1;
    Engine::World& world = *booted.world;

    Engine::Render::RenderWorld* display = Game::OpenDisplay(
        world,
        {.headless = headless,
         .api = gles ? Engine::Render::GraphicsApi::OpenGLES30 : Engine::Render::GraphicsApi::OpenGL33});
    if (!display) return 1;
    Game::ConnectInterface(world, *display);
    if (!headless) {
        std::filesystem::path folder = options.dataDir;
        // Without --data-dir the pictures go beside the settings file, or into the working
        // directory if that path has no parent.
        if (folder.empty()) folder = Engine::Settings::CurrentFile().parent_path();
        Game::AddScreenshotKey(*display, folder.empty() ? std::filesystem::path(".") : folder);
    }
    // The frame drawn last is shown only when the next one starts, so it can still be saved here.
    auto saveScreenshot = [&]() { return screenshot.empty() || display->SaveScreenshot(screenshot); };

    if (!script.empty()) {
        std::string text;
        if (FILE* f = std::fopen(script.c_str(), "rb")) {
            char buf[4096];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
                text.append(buf, n);
            std::fclose(f);
        } else {
            Engine::Log::Error("Script \"{}\" not found", script);
            return 2;
        }
        std::vector<Game::ScriptStep> steps;
        std::string error;
        // The whole text is parsed before the first frame, so a broken script exits with 2 without
        // having played anything.
        if (!Game::ScriptRunner::Parse(text, steps, error)) {
            Engine::Log::Error("{}: {}", script, error);
            return 2;
        }
        Game::StopScriptsOnQuitSignals();  // after the display opened: it installs handlers of its own
        world.Frame();                     // the first scene opens
        Game::ScriptRunner runner(world, std::cout);
        const Game::ScriptResult result = runner.Run(steps);
        std::cout << (result.ok           ? "script passed\n"
                      : result.stopSignal ? "script stopped\n"
                                          : "script failed\n");
        // Also saved after a failed or stopped script, showing where it ended. A failed save
        // returns 1 in place of the script's own code, even 130.
        if (!saveScreenshot()) return 1;
        return result.ExitCode();
    }
    if (headless || frames >= 0) {
        // Headless without a count gets 600 frames, which is 10 s of game time at the fixed 1/60
        // s. A quit request ends the count early.
        const long count = frames < 0 ? 600 : frames;
        for (long i = 0; i < count && !display->QuitRequested(); ++i)
            world.Frame();
    } else {
        while (!display->QuitRequested())
            world.Frame();
    }
    // This runner plays no steps; it is made only to print the final state.
    Game::ScriptRunner runner(world, std::cout);
    std::cout << runner.State();
    return saveScreenshot() ? 0 : 1;
}
