#include "app/Display.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <ctime>

namespace Game {

Engine::Render::RenderWorld* OpenDisplay(Engine::World& world, const DisplayOptions& options) {
    using namespace Engine::Render;
    // Boot put a headless render world first in the frame order; a window moves that one onto the GPU.
    if (options.headless) {
        RenderWorld* existing = world.GetSystem<RenderWorld>();
        return existing ? existing : &RenderWorld::Install(world);
    }

    WindowSettings settings;
    settings.title = options.title;
    settings.width = options.width;
    settings.height = options.height;
    settings.resizable = true;
    settings.highDpi = true;
    settings.vsync = true;
    // Where the swap does not wait for the display the window paces frames at 60 per second itself.
    settings.targetFrameRate = 60;
    settings.api = options.api;
    auto window = Window::Create(settings);
    if (!window) {
        Engine::Log::Error("The game window could not be opened; run with --headless to play without one");
        return nullptr;
    }
    return &RenderWorld::Install(world, std::move(window));
}

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path path = folder / (std::string("screenshot-") + stamp + ".png");
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = folder / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
    return path;
}

void AddScreenshotKey(Engine::Render::RenderWorld& display, const std::filesystem::path& folder) {
    Engine::Render::RenderWorld* target = &display;
    // The render world owns the event list, so the subscription never outlives what it points at.
    display.WindowEvents().Subscribe([target, folder](const SDL_Event& event) {
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12 && !event.key.repeat)
            target->RequestScreenshot(NextScreenshotPath(folder));
    });
}

}  // namespace Game
