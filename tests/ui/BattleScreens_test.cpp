// What the player sees of the battle's interface: the real program in a window (SDL's offscreen GL), played
// by scripts, with its screenshots checked on their pixels.
#include "GameFixture.h"
#include "engine/render/Image.h"

#include <sys/wait.h>

#include <cstdlib>

using namespace GameTest;

namespace {

struct Shot {
    Engine::Render::Image image;
    bool ok = false;
};

constexpr const char* kToBattle =
    "until panel MenuPanel 5\nclick MenuPanel/HumansButton\nclick LevelsPanel/ArenaButton\n"
    "until scene Arena 5\nuntil panel GamePanel 5\n";

Shot RunWindowed(const TempFolder& data, const std::string& script) {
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

/// A part of the picture, in fractions of its width and height from the top-left corner.
struct Area {
    float x0, y0, x1, y1;
};

/// The share of the area's pixels within `tolerance` (0..255 per channel) of a colour.
float ShareNear(const Engine::Render::Image& image, Area area, int r, int g, int b, int tolerance = 30) {
    int count = 0, total = 0;
    for (int y = static_cast<int>(area.y0 * image.height); y < static_cast<int>(area.y1 * image.height); ++y)
        for (int x = static_cast<int>(area.x0 * image.width); x < static_cast<int>(area.x1 * image.width);
             ++x) {
            const Engine::Color p = image.Pixel(x, y);
            auto near = [&](float v, int want) {
                return std::abs(static_cast<int>(v * 255 + 0.5f) - want) <= tolerance;
            };
            ++total;
            if (near(p.r, r) && near(p.g, g) && near(p.b, b)) ++count;
        }
    return total ? static_cast<float>(count) / static_cast<float>(total) : 0.0f;
}

}  // namespace
