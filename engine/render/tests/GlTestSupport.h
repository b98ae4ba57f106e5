#pragma once
// Shared set-up for tests that draw: an offscreen SDL window with a real GL context, and pixel helpers.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <memory>

#include "engine/render/Window.h"

namespace Engine::Render::Testing {

// The GL driver frees some memory only when it is unloaded at exit, after the leak checker has looked;
// keeping every library that the context pulled in mapped lets the checker see that memory as still
// reachable.
inline void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

inline std::unique_ptr<Window> MakeOffscreenWindow(GraphicsApi api = GraphicsApi::OpenGL33, int width = 160,
                                                   int height = 120) {
    // The offscreen driver renders through EGL with no display server.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowSettings settings;
    settings.title = "render test";
    settings.width = width;
    settings.height = height;
    settings.api = api;
    settings.vsync = false;
    settings.targetFrameRate = 0;
    settings.highDpi = false;
    settings.hidden = true;
    auto window = Window::Create(settings);
    PinLoadedLibraries();
    return window;
}

#define RENDER_TEST_WINDOW(var, ...)                                        \
    auto var = ::Engine::Render::Testing::MakeOffscreenWindow(__VA_ARGS__); \
    if (!var) GTEST_SKIP() << "no GL context could be created (offscreen SDL driver)"

inline bool IsRed(const Color& c) {
    return c.r > 0.5f && c.g < 0.15f && c.b < 0.15f;
}

inline bool Near(const Color& a, const Color& b, float tolerance = 0.03f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

}  // namespace Engine::Render::Testing
