// SDL side of the input system: event translation and game controller handles.
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace Engine::Input {

// Key codes are scan codes; a few spot checks keep the two tables honest.
static_assert(static_cast<int>(Key::A) == SDL_SCANCODE_A);
// Digit0 ends a run numbered implicitly from Digit1 = 30, so a name added or dropped inside the
// run shifts it from 39 and fails here. F12, UpArrow, NumpadPeriod and RightMeta guard their runs
// the same way.
static_assert(static_cast<int>(Key::Digit0) == SDL_SCANCODE_0);
static_assert(static_cast<int>(Key::Space) == SDL_SCANCODE_SPACE);
static_assert(static_cast<int>(Key::F12) == SDL_SCANCODE_F12);
static_assert(static_cast<int>(Key::UpArrow) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(Key::NumpadPeriod) == SDL_SCANCODE_KP_PERIOD);
static_assert(static_cast<int>(Key::RightMeta) == SDL_SCANCODE_RGUI);
static_assert(static_cast<int>(Key::AppBack) == SDL_SCANCODE_AC_BACK);
// Feed casts any scan code below SDL_NUM_SCANCODES to a Key, so tables sized by KeyCodeCount have
// to cover that whole range.
static_assert(KeyCodeCount == SDL_NUM_SCANCODES);

// SDL state owned by one InputSystem. Each handle in `open` stands for one SDL_GameControllerOpen
// that must be closed once, and `subsystem` is true only after a successful init, so the
// destructor quits only what the constructor started.
struct InputSystem::SdlGamepads {
    bool subsystem = false;
    std::unordered_map<int, SDL_GameController*> open;  // by joystick instance id
    // Last raw axes per pad (left x, left y, right x, right y, triggers), so one axis event can report a
    // whole stick.
    std::unordered_map<int, std::array<float, SDL_CONTROLLER_AXIS_MAX>> axes;
};

namespace {

// SDL names face buttons by their Xbox labels, which are mapped to positions here: A is the bottom
// button, hence South. Buttons with no counterpart, such as paddles, give nullopt and Feed drops
// them.
std::optional<GamepadButton> FromSdl(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Select;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return GamepadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStickPress;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStickPress;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

std::optional<MouseButton> MouseFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        case SDL_BUTTON_X1:
            return MouseButton::Back;
        case SDL_BUTTON_X2:
            return MouseButton::Forward;
        default:
            return std::nullopt;
    }
}

// Sint16 reaches -32768, which divided by 32767 falls slightly below -1, so the clamp keeps both
// ends at exactly one.
float AxisAmount(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

InputSystem::InputSystem(InputSettings settings)
    : _settings(settings), _sdl(std::make_unique<SdlGamepads>()) {
    _lastLock = Cursor::GetLockState();
    // `subsystem` stays false on this path, so the destructor leaves SDL's controller subsystem
    // alone.
    if (!_settings.openGamepads) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("Input: game controllers unavailable: {}", SDL_GetError());
        // A failed init is not fatal. Clearing the flag makes Feed ignore device-added events,
        // while keyboard and mouse carry on.
        _settings.openGamepads = false;
        return;
    }
    _sdl->subsystem = true;
}

InputSystem::~InputSystem() {
    // Handles have to be closed while the controller subsystem is still running, so this comes
    // before the quit.
    for (auto& [id, controller] : _sdl->open)
        SDL_GameControllerClose(controller);
    if (_sdl->subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Turns one SDL event into calls on the device methods of this class, the same ones that can be
// called directly without SDL. Events with no case here, and controls with no mapping, are
// ignored.
void InputSystem::Feed(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The system's auto-repeat sends more key-down events while a key is held; dropping
            // them leaves one press per physical press.
            if (e.key.repeat) return;
            // Keeps the cast value above Key::Unknown and below KeyCodeCount.
            if (e.key.keysym.scancode <= SDL_SCANCODE_UNKNOWN || e.key.keysym.scancode >= SDL_NUM_SCANCODES)
                return;
            if (e.type == SDL_KEYDOWN)
                PressKey(static_cast<Key>(e.key.keysym.scancode));
            else
                ReleaseKey(static_cast<Key>(e.key.keysym.scancode));
            return;

        case SDL_MOUSEMOTION:
            // SDL also synthesizes mouse events from touches under this id. Skipping them here,
            // and in the button and wheel cases, keeps a finger from acting as a mouse.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            SetMousePosition({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            // Motion is y-up, so SDL's y-down delta is negated: moving up 4 pixels arrives as yrel
            // -4 and is passed on as +4. The position above keeps SDL's window coordinates, with y
            // growing downward.
            MoveMouse({static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            const auto button = MouseFromSdl(e.button.button);
            if (!button) return;
            // Set before the button changes, so the press or release is already paired with the
            // place where it happened.
            SetMousePosition({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            if (e.type == SDL_MOUSEBUTTONDOWN)
                PressMouseButton(*button);
            else
                ReleaseMouseButton(*button);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            // With flipped (natural) scrolling SDL reports the opposite sign, so this undoes it
            // and one direction means the same under both settings.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            ScrollMouse({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
            return;
        }

        case SDL_CONTROLLERDEVICEADDED: {
            if (!_settings.openGamepads) return;  // unopened pads send no events; nothing to track
            // For this event `which` is a device index, valid for opening only. The other
            // controller events carry the instance id, which is why it is fetched below and used
            // as the key.
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (!controller) {
                Log::Warning("Input: cannot open game controller {}: {}", e.cdevice.which, SDL_GetError());
                return;
            }
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (_sdl->open.contains(id)) {  // announced twice (at start-up and as a hot plug)
                // Opening a controller that is already open only raises SDL's reference count, so
                // this close gives back the extra reference and the stored handle stays usable.
                SDL_GameControllerClose(controller);
                return;
            }
            _sdl->open[id] = controller;
            // SDL may return null here, so both uses below supply a fallback.
            const char* name = SDL_GameControllerName(controller);
            Log::Info("Input: game controller {} connected ({})", id, name ? name : "unnamed");
            ConnectGamepad(id, name ? name : "");
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const int id = e.cdevice.which;
            // A pad that was not opened here has no handle to close, but its axes and its gamepad
            // entry are still cleared below.
            if (auto it = _sdl->open.find(id); it != _sdl->open.end()) {
                SDL_GameControllerClose(it->second);
                _sdl->open.erase(it);
                Log::Info("Input: game controller {} disconnected", id);
            }
            _sdl->axes.erase(id);
            DisconnectGamepad(id);
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto button = FromSdl(e.cbutton.button);
            if (!button) return;
            // Digital buttons go through the same 0 to 1 value as analog ones, fully on or fully
            // off.
            SetGamepadButton(e.cbutton.which, *button, e.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // The axis number comes from the event and indexes a fixed-size array, so it is
            // checked first.
            if (e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return;
            // The first event from a pad creates its array filled with zeros, so an axis that has
            // not reported yet reads as centred.
            auto& axes = _sdl->axes[e.caxis.which];
            axes[e.caxis.axis] = AxisAmount(e.caxis.value);
            const int id = e.caxis.which;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // SDL reports down as positive; ours is y-up.
                    SetGamepadStick(id, GamepadStick::Left,
                                    {axes[SDL_CONTROLLER_AXIS_LEFTX], -axes[SDL_CONTROLLER_AXIS_LEFTY]});
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    // Both axes are sent even though one changed, since the call takes a whole
                    // stick. Pushed fully down, raw y is 1 and is passed as -1.
                    SetGamepadStick(id, GamepadStick::Right,
                                    {axes[SDL_CONTROLLER_AXIS_RIGHTX], -axes[SDL_CONTROLLER_AXIS_RIGHTY]});
                    break;
                // SDL reports triggers from 0 to 32767, so the stored amount is already 0 to 1 and
                // needs no sign change.
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    SetGamepadTrigger(id, GamepadTrigger::Left, axes[e.caxis.axis]);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    SetGamepadTrigger(id, GamepadTrigger::Right, axes[e.caxis.axis]);
                    break;
                default:
                    break;
            }
            return;
        }

        case SDL_WINDOWEVENT:
            // Keys released while another window has focus never reach us.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            return;
        default:
            return;
    }
}

}  // namespace Engine::Input
