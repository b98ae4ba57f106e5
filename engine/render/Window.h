#pragma once
// The game window: an SDL window with an OpenGL 3.3 core or OpenGL ES 3.0 context, its renderer, the event
// pump and frame pacing. A headless window has no SDL window and no GPU; its renderer is the null renderer.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/FramePacer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SwapWatch.h"

union SDL_Event;
struct SDL_Window;

namespace Engine::Render {

struct WindowSettings {
    std::string title = "Game";
    int width = 1280;  // in window units (points); the drawable may be larger on high-DPI screens
    int height = 720;
    GraphicsApi api = GraphicsApi::OpenGL33;  // or OpenGLES30; None means headless
    bool vsync = true;
    // Frame cap applied by Present where the swap does not wait for the display (no vsync, or a driver that
    // accepts a swap interval and ignores it); 0: none.
    int targetFrameRate = 60;
    bool resizable = true;
    bool highDpi = true;
    bool fullscreen = false;
    bool hidden = false;
    int msaaSamples = 0;
    bool headless = false;
};

class Window {
public:
    using EventHandler = std::function<void(const SDL_Event&)>;

    /// nullptr and an error line when SDL or the GL context cannot be set up.
    static std::unique_ptr<Window> Create(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The renderer lives as long as the window and is destroyed before the context.
    Renderer& GetRenderer() { return *_renderer; }

    /// Handles window events (resize, focus, close), then hands every event to `handler`. False once the
    /// player asked to quit.
    bool PumpEvents(const EventHandler& handler = {});
    /// Shows the rendered frame, bounds the frames the GPU has queued and waits for the frame cap.
    void Present();
    /// In place of drawing while minimised: sleeps to the slow rate kMinimizedFrameRate, so the game keeps
    /// ticking without spending a core on frames nobody sees.
    void WaitWhileMinimized();
    static constexpr int kMinimizedFrameRate = 15;
    // With a working vsync the swap sets the pace; this cap only catches a driver that stops waiting.
    static constexpr int kVsyncGuardRate = 240;

    bool IsHeadless() const { return _window == nullptr; }
    GraphicsApi Api() const { return _renderer->Api(); }
    /// False once presenting turned out not to wait for the display.
    bool VsyncActive() const { return _vsync; }
    /// Minimised or hidden by the system (window events; a window created hidden still draws).
    bool IsMinimized() const { return _minimized; }
    int FrameRateCap() const { return _pacer.Rate(); }
    bool QuitRequested() const { return _quit; }
    bool HasFocus() const { return _focus; }
    bool IsFullscreen() const { return _fullscreen; }

    /// Size in window units.
    ScreenSize Size() const { return _size; }
    /// Size of the rendered image in pixels.
    ScreenSize DrawableSize() const;
    void SetSize(int width, int height);
    bool SetFullscreen(bool fullscreen);
    bool ToggleFullscreen() { return SetFullscreen(!_fullscreen); }
    void SetTitle(const std::string& title);
    /// The cap where the swap does not wait (see WindowSettings::targetFrameRate).
    void SetTargetFrameRate(int framesPerSecond);

    void OnFocusChanged(std::function<void(bool focused)> callback) { _onFocus = std::move(callback); }
    void OnResized(std::function<void(ScreenSize drawable)> callback) { _onResize = std::move(callback); }

    /// Feeds one event through the window's own handling (what PumpEvents does for each event).
    void HandleEvent(const SDL_Event& event);

private:
    Window() = default;
    void ApplyPacing();
    // Notices a swap that does not wait and falls back to the frame cap.
    void NotePresented(SwapWatch::Clock::time_point now);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::unique_ptr<Renderer> _renderer;
    ScreenSize _size{};
    FramePacer _pacer;
    FramePacer _minimizedPacer{kMinimizedFrameRate};
    SwapWatch _swapWatch;
    int _targetFrameRate = 60;
    bool _vsync = false;
    bool _minimized = false;
    bool _quit = false;
    bool _focus = true;
    bool _fullscreen = false;
    std::function<void(bool)> _onFocus;
    std::function<void(ScreenSize)> _onResize;
};

}  // namespace Engine::Render
