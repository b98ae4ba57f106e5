// Window behaviour under the offscreen driver, and the GLES 3.0 path.
#include <SDL.h>

#include <glm/ext/matrix_transform.hpp>

#include "GlTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Primitives.h"

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

namespace {

// Builds a zeroed event, so its windowID stays 0 until the caller fills it in. HandleEvent
// compares that id with its own window's, so tests that call it directly must set the id first.
SDL_Event WindowEvent(Window&, Uint8 type, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = type;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

}  // namespace

TEST(Window, EventPumpHandsEveryEventOnAndNotesQuit) {
    RENDER_TEST_WINDOW(window);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
    int keys = 0;
    // Counts key presses only, since other events may be waiting in the queue as well.
    EXPECT_TRUE(window->PumpEvents([&](const SDL_Event& e) { keys += e.type == SDL_KEYDOWN ? 1 : 0; }));
    EXPECT_EQ(keys, 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The quit event turns the result to false, and QuitRequested still tells of it afterwards.
    EXPECT_FALSE(window->PumpEvents());
    EXPECT_TRUE(window->QuitRequested());
}

TEST(Window, FocusChangesAreReportedOnce) {
    RENDER_TEST_WINDOW(window);
    std::vector<bool> changes;
    window->OnFocusChanged([&](bool focused) { changes.push_back(focused); });
    // The window's GL context is current after creation, so SDL can name the window behind it.
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    SDL_Event lost = WindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST);
    lost.window.windowID = SDL_GetWindowID(sdl);
    window->HandleEvent(lost);
    // The repeated loss changes nothing, so the callback must not run a second time.
    window->HandleEvent(lost);
    EXPECT_FALSE(window->HasFocus());
    SDL_Event gained = WindowEvent(*window, SDL_WINDOWEVENT_FOCUS_GAINED);
    gained.window.windowID = SDL_GetWindowID(sdl);
    window->HandleEvent(gained);
    EXPECT_TRUE(window->HasFocus());
    // One entry per change of state: the loss, sent twice, and then the gain.
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    // Events of other windows are not ours.
    lost.window.windowID = SDL_GetWindowID(sdl) + 100;
    // Another window's id on a focus loss; the state must stay as the gain left it.
    window->HandleEvent(lost);
    EXPECT_TRUE(window->HasFocus());
}

TEST(Window, ResizeChangesTheDrawableAndTheFrameSize) {
    RENDER_TEST_WINDOW(window);
    ScreenSize reported{};
    window->OnResized([&](ScreenSize s) { reported = s; });
    window->SetSize(200, 100);
    // Lets SDL deliver whatever the resize queued before the sizes are read.
    window->PumpEvents();
    EXPECT_EQ(window->Size().width, 200);
    EXPECT_EQ(window->Size().height, 100);
    const ScreenSize drawable = window->DrawableSize();
    EXPECT_EQ(drawable.width, 200);
    EXPECT_EQ(drawable.height, 100);
    // A resize event from the system reaches the callback with the drawable size.
    SDL_Event resized = WindowEvent(*window, SDL_WINDOWEVENT_SIZE_CHANGED, 200, 100);
    resized.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    // Passed in directly, so the check on the callback does not depend on whether the video driver
    // sends such an event itself.
    window->HandleEvent(resized);
    EXPECT_EQ(reported.width, drawable.width);
    Frame frame;
    frame.backgroundColor = {0, 1, 0, 1};
    window->GetRenderer().Render(frame);
    // Read before Present, because the back buffer's content is undefined after a swap.
    const Image img = window->GetRenderer().ReadPixels();
    EXPECT_EQ(img.width, 200);
    EXPECT_EQ(img.height, 100);
    window->Present();
}

// Offscreen surfaces accept a swap interval but never wait for a display: the window must pace itself.
TEST(Window, VsyncOnASwapThatDoesNotWaitFallsBackToTheFrameCap) {
    // Set before the window is created, since SDL picks its driver when video starts. The last
    // argument replaces any value already there.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowSettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.hidden = true;
    settings.vsync = true;
    settings.targetFrameRate = 60;
    auto window = Window::Create(settings);
    if (!window) GTEST_SKIP() << "no GL context could be created (offscreen SDL driver)";
    Testing::PinLoadedLibraries();
    EXPECT_FALSE(window->VsyncActive());
    // With vsync not in effect, the requested target rate of 60 becomes the active limit.
    EXPECT_EQ(window->FrameRateCap(), 60);
}

TEST(Window, MinimisingAndRestoringAreTracked) {
    RENDER_TEST_WINDOW(window);
    EXPECT_FALSE(window->IsMinimized()) << "a window created hidden still draws (tests, screenshots)";
    const Uint32 id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    // The order matters, as each step starts from the state the previous one left: losing focus
    // must not end the minimised state, and hiding counts as minimised until the window is shown.
    const struct {
        Uint8 event;
        bool minimized;
    } steps[] = {
        {SDL_WINDOWEVENT_MINIMIZED, true}, {SDL_WINDOWEVENT_FOCUS_LOST, true},
        {SDL_WINDOWEVENT_RESTORED, false}, {SDL_WINDOWEVENT_HIDDEN, true},
        {SDL_WINDOWEVENT_SHOWN, false},
    };
    for (const auto& step : steps) {
        SDL_Event e = WindowEvent(*window, step.event);
        e.window.windowID = id;
        window->HandleEvent(e);
        EXPECT_EQ(window->IsMinimized(), step.minimized) << static_cast<int>(step.event);
    }
}

TEST(Window, FullscreenToggleKeepsAWorkingWindow) {
    RENDER_TEST_WINDOW(window);
    EXPECT_FALSE(window->IsFullscreen());
    // The driver may refuse the switch, so the result is compared with the window's own flag
    // instead of being expected to be true.
    const bool switched = window->ToggleFullscreen();
    EXPECT_EQ(window->IsFullscreen(), switched) << "the flag follows what the system did";
    // Brings the window back to a known state whether or not the toggle took effect.
    window->SetFullscreen(false);
    EXPECT_FALSE(window->IsFullscreen());
    Frame frame;
    window->GetRenderer().Render(frame);
    EXPECT_FALSE(window->GetRenderer().ReadPixels().Empty());
}

TEST(Gles, SameShadersCompileAndDrawOnAGles30Context) {
    // Opened before the window, so that errors from building the built-in shaders during creation
    // are counted too.
    Log::Capture capture;
    RENDER_TEST_WINDOW(window, GraphicsApi::OpenGLES30);
    ASSERT_EQ(window->Api(), GraphicsApi::OpenGLES30);
    Renderer& r = window->GetRenderer();
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u) << "built-in shaders built as #version 300 es";
    Frame frame;
    Camera cam;
    cam.position = {0, 0, -3};
    cam.clearColor = {0, 0, 1, 1};
    frame.cameras.push_back(cam);
    frame.light.direction = {0, 0, 1};
    MeshInstance cube;
    cube.mesh = r.CreateMesh(Primitives::Cube());
    cube.material.color = {1, 0, 0, 1};
    frame.meshes.push_back(cube);
    Sprite s;
    // No pixel check looks at the sprite; it is here so that its drawing path counts in the error
    // check after the frame.
    s.position = {1.2f, 0, 0};
    s.size = {0.5f, 0.5f};
    s.color = {0, 1, 0, 1};
    frame.sprites.push_back(s);
    ScreenQuad q;
    q.rect = {0, 0, 10, 10};
    // The texture holds only alpha, so the yellow expected at (3, 3) has to come from the quad's
    // colour.
    q.texture = r.CreateTexture(Image::FilledAlpha(4, 4, 255), {}, "atlas");
    q.color = {1, 1, 0, 1};
    frame.screen.push_back(q);
    r.Render(frame);
    const Image img = r.ReadPixels();
    EXPECT_TRUE(IsRed(img.Pixel(80, 60)));
    // A corner that nothing covers, which must show the camera's clear colour.
    EXPECT_TRUE(Near(img.Pixel(155, 115), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(img.Pixel(3, 3), {1, 1, 0, 1})) << "alpha-only atlas works on ES too";
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u) << "no GL errors on the ES path";

    // The missing semicolon in the vertex shader makes compilation fail. This comes after the last
    // error count because it adds an error of its own.
    const ShaderHandle broken =
        r.CreateShader("es broken", "void main() { gl_Position = vec4(0.0) }", "void main() {}");
    // A failed build still returns a handle; ShaderUsable tells it apart, and the log names the
    // shader.
    EXPECT_FALSE(r.ShaderUsable(broken));
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "es broken"));
}
