// The game program with its window: a run that ends in a screenshot, a script in the window, the F12 key.
#include <SDL.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/Display.h"
#include "engine/core/Log.h"
#include "engine/render/behaviours/tests/Fixture.h"

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

namespace {

// Runs the game; the GL driver keeps some memory until it is unloaded after the leak checker ran, so the
// checker is off for these child processes (the library tests cover our own allocations).
int RunGame(const std::string& arguments, const std::filesystem::path& output) {
    const std::string command = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " +
                                std::string(GAME_BINARY) + " " + arguments + " > " + output.string() +
                                " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ReadsAsPicture(const Image& image) {
    if (image.Empty()) return false;
    const Color corner = image.Pixel(0, 0);
    int different = 0;
    for (int y = 0; y < image.height; y += 16)
        for (int x = 0; x < image.width; x += 16)
            different += Near(image.Pixel(x, y), corner, 0.05f) ? 0 : 1;
    return different > 100;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

}  // namespace

// Desktop OpenGL, and OpenGL ES as phones have it.
class GameWindow : public ::testing::TestWithParam<bool> {};

TEST_P(GameWindow, WindowedRunSavesTheLastFrameAndAScriptRunsInTheWindow) {
    const bool gles = GetParam();
    TempFolder data{"render_program"};
    const auto log = data.Path() / "out.txt";
    const auto shot = data.Path() / "menu.png";
    const std::string common =
        std::string(gles ? "--gles " : "") + "--fixed-clock --data-dir " + data.Path().string();
    const int status = RunGame(common + " --frames 5 --screenshot " + shot.string(), log);
    if (status == 1 && !std::filesystem::exists(shot)) {
        // No GL on this machine: the program says so and fails; anything else is a real fault.
        if (ReadText(log).find("window could not be opened") != std::string::npos)
            GTEST_SKIP() << "the game window could not open here";
    }
    EXPECT_EQ(status, 0);
    // The window names the context it got: an ES one only when asked.
    EXPECT_EQ(ReadText(log).find("OpenGL ES") != std::string::npos, gles) << ReadText(log);
    const Image menu = LoadImageFile(shot);
    EXPECT_EQ(menu.width, 1280);
    EXPECT_EQ(menu.height, 720);
    EXPECT_TRUE(ReadsAsPicture(menu)) << "the menu backdrop, not an empty clear";

    data.Write("open.txt", "until panel MenuPanel 5\nexpect scene Menu\n");
    const auto scripted = data.Path() / "scripted.png";
    EXPECT_EQ(RunGame(common + " --script " + (data.Path() / "open.txt").string() + " --screenshot " +
                          scripted.string(),
                      log),
              0);
    EXPECT_TRUE(std::filesystem::exists(scripted)) << "saved after the script";

    // Headless there are no pixels to save: the run says so and fails.
    EXPECT_EQ(
        RunGame(common + " --headless --frames 2 --screenshot " + (data.Path() / "no.png").string(), log), 1);
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "no.png"));
}

INSTANTIATE_TEST_SUITE_P(Context, GameWindow, ::testing::Values(false, true), [](const auto& param) {
    return param.param ? std::string("GLES") : std::string("GL");
});

TEST_F(RenderSceneTest, F12SavesAScreenshotIntoTheDataFolder) {
    AddCamera("Camera", {0, 0, -3});
    AddCube("Cube", {0, 0, 0}, {1, 0, 0, 1});
    Game::AddScreenshotKey(*render, _assets.Path());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&key);
    key.key.keysym.sym = SDLK_F11;  // other keys take no picture
    SDL_PushEvent(&key);
    _world->Frame();
    std::vector<std::filesystem::path> shots;
    for (const auto& entry : std::filesystem::directory_iterator(_assets.Path()))
        if (entry.path().extension() == ".png") shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].filename().string().rfind("screenshot-", 0), 0u);
    EXPECT_TRUE(IsRed(LoadImageFile(shots[0]).Pixel(80, 60)));
    EXPECT_NE(Game::NextScreenshotPath(_assets.Path()), shots[0])
        << "a second shot in the same second gets its own name";
}
