#pragma once
// The real program in a window (SDL's offscreen GL) played by a script, and the screenshot it saved at the
// end; for tests of what the player sees. The program is GAME_BINARY, set by the test target.
#include "engine/render/Image.h"
#include "engine/testing/TempFolder.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace GameTest {

struct Shot {
    Engine::Render::Image image;
    bool ok = false;
};

/// Runs the windowed game on `script` with its data in `data`; `ok` only when the script passed and the
/// screenshot could be read.
inline Shot RunWindowed(const Engine::Testing::TempFolder& data, const std::string& script) {
    data.Write("script.txt", script);
    const auto png = data.Path() / "shot.png";
    // The GL driver keeps some memory until the process ends; the leak checker is off for this child only.
    const std::string command = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " +
                                std::string(GAME_BINARY) + " --fixed-clock --data-dir " +
                                data.Path().string() + " --script " + (data.Path() / "script.txt").string() +
                                " --screenshot " + png.string() + " > " + (data.Path() / "out.txt").string() +
                                " 2>&1";
    Shot shot;
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return shot;
    shot.image = Engine::Render::LoadImageFile(png);
    shot.ok = !shot.image.Empty();
    return shot;
}

}  // namespace GameTest
