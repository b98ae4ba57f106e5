/*
 * Adds up one pointer's drag movement and hands it on as a per-frame delta. OnDrag feeds `_delta`
 * through Add(); OnFrame publishes the sum, writes it to the control and starts again from zero. A
 * finger resting on the pad therefore reads as zero, unlike a stick held off centre.
 */
#include "engine/input/touch/TouchPad.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/input/touch/TouchRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

ENGINE_REGISTER(Engine::Input::TouchPad) {
    using P = Engine::Input::TouchPad;
    t.Field("controlPath", &P::controlPath);
    t.Field("horizontalAxis", &P::horizontalAxis);
    t.Field("verticalAxis", &P::verticalAxis);
    t.Field("scale", &P::scale);
}

namespace Engine::Input {

Vector2 TouchPad::Delta() const {
    return _published.Read(Time::FrameCount()).delta;
}

std::optional<float> TouchPad::Axis(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    if (SameName(name, horizontalAxis)) return Delta().x;
    if (SameName(name, verticalAxis)) return Delta().y;
    return std::nullopt;
}

void TouchPad::Add(Vector2 screenDelta) {
    // Pixels to canvas units, so a swipe means the same on every screen density.
    Vector2 perUnit{1, 1};
    const auto* rect = GetBehaviour<UI::RectTransform>();
    UI::UiSystem* ui = UI::UiSystem::Current();
    if (const UI::Canvas* canvas = rect ? rect->GetCanvas() : nullptr; canvas && ui) {
        const UI::CanvasPlacement p = ui->Placement(*canvas);
        // Stays at 1 when the canvas is not visible or has no positive scale, which also avoids
        // dividing by zero.
        if (p.visible && p.scale.x > 0 && p.scale.y > 0) perUnit = p.scale;
    }
    // Several drags in one frame add up, and y is flipped. With 2 pixels per unit and a scale of
    // 1, (10, -6) adds (5, 3).
    _delta += Vector2{screenDelta.x / perUnit.x, -screenDelta.y / perUnit.y} * scale;
}

void TouchPad::OnPointerDown(UI::PointerEvent& e) {
    if (!_pointer) _pointer = e.pointerId;
}

void TouchPad::OnPointerUp(UI::PointerEvent& e) {
    // `_delta` is kept, so movement just before lifting still goes out in the next OnFrame.
    if (_pointer == e.pointerId) _pointer.reset();
}

void TouchPad::OnInitializeDrag(UI::PointerEvent& e) {
    e.waitForThreshold = false;
}

void TouchPad::OnDrag(UI::PointerEvent& e) {
    if (_pointer == e.pointerId) Add(e.delta);
}

void TouchPad::OnEnable() {
    TouchRegistry::Add(*this);
}

void TouchPad::OnDisable() {
    _pointer.reset();
    _delta = {0, 0};
    TouchRegistry::Remove(*this);
    // The control would otherwise keep the last delta and go on reporting movement.
    if (InputSystem* input = InputSystem::Find()) _output.Write(*input, controlPath, {0, 0});
}

void TouchPad::OnFrame() {
    _published.Publish(Time::FrameCount(), State{_delta});
    if (InputSystem* input = InputSystem::Find()) _output.Write(*input, controlPath, _delta);
    // Cleared only after both uses above; without it old movement would be sent again each frame.
    _delta = {0, 0};
}

}  // namespace Engine::Input
