/*
 * Builds the SDL window, GL context and renderer, or just a null renderer when headless, then
 * carries events and finished frames between SDL and the game. PumpEvents updates the cached size,
 * focus, minimised and quit state through HandleEvent before the caller's handler sees the event.
 * Present swaps, ends the renderer's frame, times the swap and then sleeps in the pacer. If the
 * swap watch finds that swaps do not wait, _vsync turns off and ApplyPacing restores the requested
 * cap. A null _window marks headless mode throughout.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/GlBackend.h"

namespace Engine::Render {

std::unique_ptr<Window> Window::Create(const WindowSettings& settings) {
    std::unique_ptr<Window> w(new Window());
    w->_size = {settings.width, settings.height};
    w->_targetFrameRate = settings.targetFrameRate;
    // Returns before any SDL call, so a headless window works without a display; pacing still
    // applies.
    if (settings.headless || settings.api == GraphicsApi::None) {
        w->_renderer = Renderer::CreateNull(w->_size);
        w->ApplyPacing();
        return w;
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("Window: SDL video start failed: {}", SDL_GetError());
        return nullptr;
    }
    const bool es = settings.api == GraphicsApi::OpenGLES30;
    // The attributes must be set before SDL_CreateWindow, which picks the pixel format from them.
    // The reset keeps values from an earlier window out of this one.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (settings.msaaSamples > 1) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, settings.msaaSamples);
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags);
    if (!w->_window) {
        Log::Error("Window: cannot create a {}x{} GL window: {}", settings.width, settings.height,
                   SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->_context = SDL_GL_CreateContext(w->_window);
    if (!w->_context) {
        Log::Error("Window: cannot create an {} context: {}", es ? "OpenGL ES 3.0" : "OpenGL 3.3 core",
                   SDL_GetError());
        SDL_DestroyWindow(w->_window);
        // Cleared so that the destructor, which runs on return, does not destroy the window or
        // quit the subsystem a second time.
        w->_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The swap interval and the GL calls below act on the current context.
    SDL_GL_MakeCurrent(w->_window, w->_context);
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view driverName = driver ? driver : "";
    if (settings.vsync) {
        // Adaptive first, then plain. Offscreen surfaces accept an interval and never wait; other drivers
        // that do the same are caught by the swap watch in Present.
        w->_vsync = (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0) &&
                    driverName != "offscreen" && driverName != "dummy";
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(w->_window);
    // When the refresh rate is unknown, the watch keeps its default of 60 Hz.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        w->_swapWatch = SwapWatch(mode.refresh_rate);
    w->ApplyPacing();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w->_window, &ww, &wh);
    w->_size = {ww, wh};
    w->_fullscreen = settings.fullscreen;

    // The callback captures the raw SDL pointer and asks for the size on each call, so it follows
    // resizes. The pointer stays valid because the destructor releases the renderer before the
    // window.
    SDL_Window* sdlWindow = w->_window;
    auto backend = CreateGlBackend(settings.api, [sdlWindow] {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(sdlWindow, &dw, &dh);
        return ScreenSize{dw, dh};
    });
    if (!backend) return nullptr;  // the destructor releases the context and the window
    w->_renderer = std::make_unique<Renderer>(std::move(backend));
    Log::Info("Window: {}x{} ({}x{} pixels) on {}, {}, vsync {}", ww, wh, w->DrawableSize().width,
              w->DrawableSize().height, driver ? driver : "?",
              reinterpret_cast<const char*>(glGetString(GL_VERSION)), w->_vsync ? "on" : "off");
    return w;
}

// Tears down in reverse order of creation. The context is made current first because the renderer
// may free GL objects, and that needs a live, current context.
Window::~Window() {
    if (_window && _context) SDL_GL_MakeCurrent(_window, _context);
    _renderer.reset();
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

ScreenSize Window::DrawableSize() const {
    if (!_window) return _size;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

void Window::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        _quit = true;
        return;
    }
    if (event.type != SDL_WINDOWEVENT || !_window || event.window.windowID != SDL_GetWindowID(_window))
        return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The event carries window units while the callback gets pixels: on a 2x display a
            // 1280x720 window stores 1280x720 and reports 2560x1440.
            _size = {event.window.data1, event.window.data2};
            if (_onResize) _onResize(DrawableSize());
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The callback fires on a change only. _focus starts true, so a first focus gain is
            // silent.
            if (!_focus && _onFocus) _onFocus(true);
            _focus = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (_focus && _onFocus) _onFocus(false);
            _focus = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            _quit = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            _minimized = true;
            // Without the pause, the time spent hidden would be counted as one present interval.
            _swapWatch.Pause();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            _minimized = false;
            break;
        default:
            break;
    }
}

// Headless windows never poll SDL; they return false only once HandleEvent has seen SDL_QUIT.
bool Window::PumpEvents(const EventHandler& handler) {
    if (!_window) return !_quit;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleEvent(event);
        if (handler) handler(event);
    }
    return !_quit;
}

void Window::Present() {
    if (_window) {
        SDL_GL_SwapWindow(_window);
        _renderer->EndFrame();
        NotePresented(SwapWatch::Clock::now());
    }
    _pacer.Wait();
}

// Watches only while vsync is believed active. _vsync must be cleared before ApplyPacing, which
// reads it, and the log line then shows the new cap.
void Window::NotePresented(SwapWatch::Clock::time_point now) {
    if (!_vsync || !_swapWatch.Presented(now)) return;
    _vsync = false;
    ApplyPacing();
    Log::Info("Window: presenting does not wait for the display; frames are capped at {} per second",
              _pacer.Rate());
}

void Window::WaitWhileMinimized() {
    _swapWatch.Pause();
    _minimizedPacer.Wait();
}

void Window::SetTargetFrameRate(int framesPerSecond) {
    _targetFrameRate = framesPerSecond;
    ApplyPacing();
}

// With a target of 60 the pacer runs at 240 under vsync and at 60 without it. A target of 0 passes
// through unchanged, so uncapped stays uncapped even under vsync.
void Window::ApplyPacing() {
    _pacer.SetRate(_vsync && _targetFrameRate > 0 ? kVsyncGuardRate : _targetFrameRate);
}

// Non-positive sizes are ignored. Headless, the resize callback runs here; with a real window it
// runs when the size event is pumped.
void Window::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (!_window) {
        _size = {width, height};
        _renderer->SetNullScreenSize(_size);
        if (_onResize) _onResize(_size);
        return;
    }
    SDL_SetWindowSize(_window, width, height);
    // The system may grant a different size than requested, so the real one is read back.
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    _size = {w, h};
}

// On failure _fullscreen keeps its old value, so ToggleFullscreen asks for the same switch again
// next time.
bool Window::SetFullscreen(bool fullscreen) {
    if (!_window) {
        _fullscreen = fullscreen;
        return true;
    }
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("Window: cannot switch fullscreen {}: {}", fullscreen ? "on" : "off", SDL_GetError());
        return false;
    }
    _fullscreen = fullscreen;
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    _size = {w, h};
    return true;
}

void Window::SetTitle(const std::string& title) {
    if (_window) SDL_SetWindowTitle(_window, title.c_str());
}

}  // namespace Engine::Render
