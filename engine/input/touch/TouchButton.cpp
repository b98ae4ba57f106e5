/*
 * Turns pointer events on a button into a held state that is handed on once per frame. The pointer
 * handlers only change `_hold`; OnFrame takes its state and edges, publishes them for State() to
 * read a frame later, and sends the same edges to the input system.
 */
#include "engine/input/touch/TouchButton.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/input/touch/TouchRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

ENGINE_REGISTER(Engine::Input::TouchButton) {
    using B = Engine::Input::TouchButton;
    t.Field("controlPath", &B::controlPath);
    t.Field("key", &B::key);
    t.Field("pressInputKey", &B::pressInputKey);
}

namespace Engine::Input {

HoldEdges TouchButton::State() const {
    return _published.Read(Time::FrameCount());
}

bool TouchButton::Contains(Vector2 screenPosition) const {
    const auto* rect = GetBehaviour<UI::RectTransform>();
    UI::UiSystem* ui = UI::UiSystem::Current();
    // Without a rect or a UI system there is no area to leave, so a drag never lets go and only
    // lifting does.
    if (!rect || !ui) return true;
    return ui->ScreenRect(*rect).Contains(screenPosition);
}

void TouchButton::OnPointerDown(UI::PointerEvent& e) {
    _hold.Press(e.pointerId);
}

void TouchButton::OnPointerUp(UI::PointerEvent& e) {
    // Does nothing for a pointer that already slid off, so no second release edge arises.
    _hold.Release(e.pointerId);
}

void TouchButton::OnInitializeDrag(UI::PointerEvent& e) {
    // Sliding off lets go at once, not after the drag threshold.
    e.waitForThreshold = false;
}

void TouchButton::OnDrag(UI::PointerEvent& e) {
    // A finger that slid off does not come back: it lets go for good, as lifting would.
    if (!Contains(e.position)) _hold.Release(e.pointerId);
}

void TouchButton::OnEnable() {
    TouchRegistry::Add(*this);
}

void TouchButton::OnDisable() {
    _hold.ReleaseAll();
    // Drops the release edge ReleaseAll may just have recorded; otherwise the first OnFrame after
    // enabling again would publish it.
    _hold.Take();
    TouchRegistry::Remove(*this);
    if (InputSystem* input = InputSystem::Find()) _output.Release(*input, controlPath);
}

void TouchButton::OnFrame() {
    // Take() forgets the edges, so it is called once and the result shared by both consumers.
    const HoldEdges edges = _hold.Take();
    _published.Publish(Time::FrameCount(), edges);
    if (InputSystem* input = InputSystem::Find())
        _output.Send(*input, edges, controlPath, pressInputKey ? key : Key::Unknown);
}

}  // namespace Engine::Input
