/*
 * Decides when the on-screen controls are visible and which of their buttons are on. Touches and
 * desktop input are each stamped with real time, so pausing the game does not stop the count. The
 * first touch brings the controls up, and desktop use later than the last touch takes them away
 * after a wait. Each change of state goes through Apply, which works out the visibility again from
 * all the flags.
 */
#include "ui/TouchControlsVisibility.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/touch/TouchButton.h"
#include "engine/input/touch/TouchJoystick.h"
#include "engine/input/touch/TouchPad.h"

#include <algorithm>
#include <utility>

ENGINE_REGISTER(TouchControlsVisibility) {
    t.Field("_controls", &TouchControlsVisibility::_controls)
        .Count("_hideAfter", &TouchControlsVisibility::_hideAfter);
}

namespace {
// True if a control of this type at or under root is held. It is a template because the three
// control types are searched for one by one.
template <class Control>
bool AnyHeld(const Engine::GameObject& root) {
    for (const Control* control : root.GetBehavioursInChildren<Control>())
        if (control->IsHeld()) return true;
    return false;
}
}  // namespace

void TouchControlsVisibility::SetAllowed(bool allowed) {
    _allowed = allowed;
    Apply();
}

void TouchControlsVisibility::SetArmed(bool armed, std::vector<Engine::Ref<Engine::GameObject>> kept) {
    _armed = armed;
    // Replaces the earlier list; buttons kept by a previous call are not remembered.
    _keptUnarmed = std::move(kept);
    Apply();
}

// Brings the objects in line with the flags as soon as this behaviour is enabled, before any touch
// arrives.
void TouchControlsVisibility::OnEnable() {
    Apply();
}

void TouchControlsVisibility::OnPointerDown(Engine::UI::PointerEvent& e) {
    if (!e.IsMouse()) TouchSeen();
}

void TouchControlsVisibility::OnFrame() {
    // A press on a control never reaches this object; and controls in use are never taken away.
    if (ControlHeld()) TouchSeen();
    const double now = Engine::Time::RealTime();
    if (DesktopInputUsed()) _lastDesktopUse = now;
    // The wait counts from the latest desktop use, and a later touch cancels it. With _hideAfter
    // at 5, a touch at 10 s and a last mouse move at 12 s hide the controls at 17 s.
    if (_touchActive && _lastDesktopUse > _lastTouch && now - _lastDesktopUse >= _hideAfter) {
        _touchActive = false;
        Apply();
    }
}

void TouchControlsVisibility::TouchSeen() {
    _lastTouch = Engine::Time::RealTime();
    // The time is stored even when the controls are already up, which keeps them there; only the
    // change from hidden to shown needs Apply.
    if (_touchActive) return;
    _touchActive = true;
    Apply();
}

bool TouchControlsVisibility::ControlHeld() const {
    const Engine::GameObject* controls = _controls.Get();
    return controls &&
           (AnyHeld<Engine::Input::TouchButton>(*controls) ||
            AnyHeld<Engine::Input::TouchJoystick>(*controls) || AnyHeld<Engine::Input::TouchPad>(*controls));
}

bool TouchControlsVisibility::DesktopInputUsed() {
    // Mouse events the system makes up from touches never reach the input system, so this is real desktop
    // use.
    const Engine::Input::InputSystem* input = Engine::Input::InputSystem::Find();
    if (!input) return false;
    const Engine::Vector2 moved = input->MouseDelta();
    const Engine::Vector2 scrolled = input->MouseScroll();
    // Any movement or scrolling counts, however small. For buttons and keys only the press counts,
    // so a key held down is not fresh use on later frames.
    if (moved.x != 0 || moved.y != 0 || scrolled.x != 0 || scrolled.y != 0) return true;
    for (int b = 0; b < Engine::Input::MouseButtonCount; ++b)
        if (input->MouseButtonWentDown(static_cast<Engine::Input::MouseButton>(b))) return true;
    for (int k = 0; k < Engine::Input::KeyCodeCount; ++k)
        if (input->KeyWentDown(static_cast<Engine::Input::Key>(k))) return true;
    return false;
}

void TouchControlsVisibility::Apply() {
    Engine::GameObject* controls = _controls.Get();
    if (!controls) return;
    // Switching the parent hides all the controls at once, while the loop below sets each button's
    // own state even when the parent is off. The right buttons are then ready when a touch shows
    // them.
    controls->SetActive(_allowed && _touchActive);
    for (size_t i = 0; i < controls->ChildCount(); ++i) {
        Engine::GameObject* child = controls->Child(i);
        // Only direct children with a TouchButton depend on the weapons; sticks and look pads keep
        // their own state.
        if (!child->GetBehaviour<Engine::Input::TouchButton>()) continue;
        const bool kept =
            std::any_of(_keptUnarmed.begin(), _keptUnarmed.end(),
                        [&](const Engine::Ref<Engine::GameObject>& k) { return k.Get() == child; });
        // Unarmed with only the jump button kept, jump is on and the other buttons are off; armed,
        // all of them are on.
        child->SetActive(_armed || kept);
    }
}
