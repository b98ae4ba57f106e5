/*
 * Joins SDL's window events to the input system and the interface, and draws the interface over
 * each frame. An event raised on the display's list goes to InterfaceLink::Handle, which feeds the
 * input system first and then turns left mouse, wheel and touch events into interface pointers in
 * drawn pixels. Window events resize the interface and pause or resume the sound. When the display
 * is about to draw, InterfaceLink::Draw settles the pointer capture and appends the interface to
 * the frame, using the camera that WorldCanvasCamera set. ConnectInterface adds these systems in
 * an order that matters.
 */
#include "app/Interface.h"

#include "engine/audio/behaviours/AudioWorld.h"
#include "engine/core/Cursor.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/render/RenderBridge.h"

#include <SDL.h>

#include <map>
#include <memory>

namespace Game {
namespace {

// Labels over characters are canvases in the world: they are placed through the main camera of the frame.
// Installed before the interface, so the camera is set when the interface builds its draw list.
class WorldCanvasCamera : public Engine::WorldSystem {
public:
    void Render() override {
        // Null only between the creation of this system and the moment ConnectInterface hands it
        // the interface.
        if (!ui) return;
        const Engine::Render::SceneCamera* camera = Engine::Render::SceneCamera::Main();
        // Without a main camera the interface must drop the last one, or world labels would be
        // placed through a view that is gone.
        if (!camera) {
            ui->ClearCamera();
            return;
        }
        const Engine::Render::Camera view = camera->ToCamera();
        ui->SetCamera(Engine::Render::ViewMatrix(view),
                      Engine::Render::ProjectionMatrix(view, camera->Aspect()));
    }
    // Not owned. Filled in after construction because this system has to be added before the
    // interface exists.
    Engine::UI::UiSystem* ui = nullptr;
};

// Owns what the wiring needs for the world's lifetime.
class InterfaceLink : public Engine::WorldSystem {
public:
    // The bridge takes the renderer the display has at this moment, so the display is opened
    // before the interface is connected.
    InterfaceLink(Engine::UI::UiSystem& ui, Engine::Render::RenderWorld& display)
        : _ui(ui), _display(display), _bridge(display.GetRenderer()) {}

    void Handle(const SDL_Event& e) {
        if (auto* input = Engine::Input::InputSystem::Find()) input->Feed(e);
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also reports a touch as a made-up mouse event. Those are skipped because the
                // finger cases below handle the same touch, which would otherwise press twice.
                // Other mouse buttons reach the input system only.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    _ui.Events().PointerDown(Engine::UI::kMousePointer, Pixels(e.button.x, e.button.y));
                else
                    _ui.Events().PointerUp(Engine::UI::kMousePointer, Pixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    _ui.Events().PointerMove(Engine::UI::kMousePointer, Pixels(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                // The wheel step is sent to whatever lies under the mouse, so its position is
                // asked from SDL.
                SDL_GetMouseState(&x, &y);
                _ui.Events().Scroll(Pixels(x, y),
                                    {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const Engine::Vector2 at = FingerPixels(e.tfinger.x, e.tfinger.y);
                // Only a press may hand out a new id; a motion or lift of a finger that was never
                // seen down gives -1 and is dropped.
                const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                if (e.type == SDL_FINGERDOWN) _ui.Events().PointerDown(id, at);
                if (e.type == SDL_FINGERMOTION) _ui.Events().PointerMove(id, at);
                if (e.type == SDL_FINGERUP) {
                    _ui.Events().PointerUp(id, at);
                    // Freed after PointerUp, so the id stays this finger's until its release is
                    // delivered.
                    _fingers.erase(e.tfinger.fingerId);
                }
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // Read from the display rather than from the event, because the interface is
                    // measured in drawn pixels and the event in window units.
                    const auto size = _display.Screen();
                    _ui.SetScreenSize(size.width, size.height);
                }
                // A minimised game is silent even where minimising keeps the focus (some desktops).
                if (auto* audio = Engine::Audio::AudioWorld::Find()) {
                    const auto event = e.window.event;
                    if (event == SDL_WINDOWEVENT_FOCUS_LOST || event == SDL_WINDOWEVENT_MINIMIZED ||
                        event == SDL_WINDOWEVENT_HIDDEN)
                        audio->PauseAll();
                    // Being shown again is not enough: a window restored behind another one stays
                    // silent until it gains focus.
                    const bool shown = event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_SHOWN;
                    if (event == SDL_WINDOWEVENT_FOCUS_GAINED || (shown && _display.GetWindow().HasFocus()))
                        audio->ResumeAll();
                }
                break;
            default:
                break;
        }
    }

    void Draw(Engine::Render::Frame& frame) {
        ApplyPointerLock();
        _bridge.Append(_ui, frame);
    }

    // The game asks for the pointer through the cursor state; the window captures it for mouse look (the
    // pointer hides and motion keeps coming at the screen's edges) only while the window has focus.
    void ApplyPointerLock() {
        const bool wanted = Engine::Cursor::GetLockState() == Engine::Cursor::LockState::Locked &&
                            _display.GetWindow().HasFocus();
        // SDL is called only on a change, as this runs every frame.
        if (wanted == _pointerCaptured) return;
        _pointerCaptured = wanted;
        SDL_SetRelativeMouseMode(wanted ? SDL_TRUE : SDL_FALSE);
    }

private:
    // Window units to drawn pixels (they differ on high-DPI screens).
    Engine::Vector2 Pixels(int x, int y) const {
        // Example: a window 1280 units wide drawn 2560 pixels wide gives a scale of 2, so x 100
        // becomes 200. A window of zero size keeps a scale of 1 instead of dividing by zero.
        const auto drawn = _display.Screen();
        const auto window = _display.GetWindow().Size();
        const float sx =
            window.width > 0 ? static_cast<float>(drawn.width) / static_cast<float>(window.width) : 1;
        const float sy =
            window.height > 0 ? static_cast<float>(drawn.height) / static_cast<float>(window.height) : 1;
        return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
    }
    Engine::Vector2 FingerPixels(float nx, float ny) const {
        // SDL gives touches as fractions of the window, so no window size is needed: 0.5 on a 2560
        // pixel wide picture is 1280.
        const auto drawn = _display.Screen();
        return {nx * static_cast<float>(drawn.width), ny * static_cast<float>(drawn.height)};
    }
    // SDL's finger ids are 64-bit; the interface wants small ones, reused once a finger lifts.
    int FingerId(SDL_FingerID finger, bool pressed) {
        if (auto it = _fingers.find(finger); it != _fingers.end()) return it->second;
        if (!pressed) return -1;
        int id = 0;
        // Finds the lowest id no finger holds: with 0 and 2 in use, 0 is taken and 1 is chosen.
        for (bool taken = true; taken; ++id) {
            taken = false;
            for (const auto& [_, used] : _fingers)
                taken = taken || used == id;
            if (!taken) break;
        }
        _fingers[finger] = id;
        return id;
    }

    Engine::UI::UiSystem& _ui;
    Engine::Render::RenderWorld& _display;
    Engine::UI::RenderBridge _bridge;
    // Holds just the fingers that are down now, by SDL id.
    std::map<SDL_FingerID, int> _fingers;
    // The capture mode last asked of SDL, not the one the game wants.
    bool _pointerCaptured = false;
};

}  // namespace

void ConnectInterface(Engine::World& world, Engine::Render::RenderWorld& display) {
    const auto size = display.Screen();
    // Added before the interface so that its Render runs first, then linked to it below.
    auto& canvasCamera = world.AddSystem<WorldCanvasCamera>();
    // A display that reports no size yet gets 1280x720, so the layout never starts from zero.
    auto& ui = world.AddSystem<Engine::UI::UiSystem>(
        Engine::UI::UiOptions{.screenWidth = size.width > 0 ? size.width : 1280,
                              .screenHeight = size.height > 0 ? size.height : 720});
    canvasCamera.ui = &ui;
    auto& link = world.AddSystem<InterfaceLink>(ui, display);
    // Both handlers keep a reference to the link, which the world owns, so it must live as long as
    // the display can raise events.
    display.WindowEvents().Subscribe([&link](const SDL_Event& e) { link.Handle(e); });
    display.BeforeDraw().Subscribe([&link](Engine::Render::Frame& frame) { link.Draw(frame); });
}

}  // namespace Game
