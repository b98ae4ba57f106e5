/*
 * Turns one pointer's position on the base into a stick value and a knob position. Pointer events
 * update the live `_value` and `_hold`; OnFrame publishes them for Value(), Held() and Axis() and
 * writes them to the input system. The first pointer down owns the stick until LetGo(), and events
 * from others are dropped.
 */
#include "engine/input/touch/TouchJoystick.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/input/touch/TouchRegistry.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(Engine::Input::TouchJoystick) {
    using J = Engine::Input::TouchJoystick;
    t.Field("controlPath", &J::controlPath);
    t.Field("horizontalAxis", &J::horizontalAxis);
    t.Field("verticalAxis", &J::verticalAxis);
    t.Field("pressPath", &J::pressPath);
    t.Field("pressAxes", &J::pressAxes);
    t.Field("knob", &J::knob);
    t.Field("radius", &J::radius);
    t.Field("deadZone", &J::deadZone);
    t.Field("snapToAxes", &J::snapToAxes);
}

namespace Engine::Input {

Vector2 ShapeStick(Vector2 raw, float deadZone, bool snapToAxes) {
    if (!std::isfinite(raw.x) || !std::isfinite(raw.y)) return {0, 0};
    float length = glm::length(raw);
    if (length > 1) {
        raw /= length;
        length = 1;
    }
    // The upper limit keeps 1 - dz above zero for the division below.
    const float dz = std::clamp(deadZone, 0.0f, 0.99f);
    if (length <= dz || length == 0) return {0, 0};
    // Rescales the length and keeps the direction: with a dead zone of 0.1, a length of 0.55
    // becomes 0.45 / 0.9 = 0.5, so the value grows from zero at the edge instead of jumping.
    Vector2 v = raw * ((length - dz) / (1 - dz) / length);
    if (snapToAxes) {
        const float m = glm::length(v);
        // The kept axis takes the full length, not just its own component: (0.6, -0.8) becomes (0,
        // -1). A tie goes to horizontal.
        v = std::abs(v.x) >= std::abs(v.y) ? Vector2{v.x >= 0 ? m : -m, 0} : Vector2{0, v.y >= 0 ? m : -m};
    }
    return glm::clamp(v, Vector2{-1, -1}, Vector2{1, 1});
}

Vector2 TouchJoystick::Value() const {
    return _published.Read(Time::FrameCount()).value;
}

bool TouchJoystick::Held() const {
    return _published.Read(Time::FrameCount()).held;
}

std::optional<float> TouchJoystick::Axis(std::string_view name) const {
    // An axis left unnamed has an empty name, which an empty query must not match.
    if (name.empty()) return std::nullopt;
    const State s = _published.Read(Time::FrameCount());
    if (SameName(name, horizontalAxis)) return s.value.x;
    if (SameName(name, verticalAxis)) return s.value.y;
    for (const std::string& a : pressAxes)
        if (SameName(name, a)) return s.held ? 1.0f : 0.0f;
    return std::nullopt;
}

float TouchJoystick::Radius() const {
    if (radius > 0) return radius;
    const auto* rect = GetBehaviour<UI::RectTransform>();
    if (!rect) return 0;
    const Vector2 size = rect->Size();
    // A 200 by 100 base gives 50.
    return 0.5f * std::min(size.x, size.y);
}

void TouchJoystick::Follow(Vector2 screenPosition) {
    const auto* rect = GetBehaviour<UI::RectTransform>();
    UI::UiSystem* ui = UI::UiSystem::Current();
    if (!rect || !ui) return;
    const auto local = ui->ScreenToLocal(*rect, screenPosition);
    const float r = Radius();
    if (!local || r <= 0) return;
    Vector2 offset = *local - rect->LocalRect().Center();
    // Pulls a pointer outside the circle back to its rim: with r = 50, (80, 0) becomes (50, 0), a
    // full deflection.
    if (const float length = glm::length(offset); length > r) offset *= r / length;
    _value = ShapeStick(offset / r, deadZone, snapToAxes);
    if (UI::RectTransform* k = knob.Get()) {
        // Home is read once, before the knob is first moved; reading it later would take a
        // displaced position for home.
        if (!_knobHomeKnown) {
            _knobHome = k->AnchoredPosition();
            _knobHomeKnown = true;
        }
        // Uses the unshaped offset, so the knob still moves inside the dead zone and is not
        // snapped to an axis.
        k->SetAnchoredPosition(_knobHome + offset);
    }
}

void TouchJoystick::LetGo() {
    _pointer.reset();
    _hold.ReleaseAll();
    _value = {0, 0};
    // A knob that was never moved has no recorded home and stays where it is.
    if (UI::RectTransform* k = knob.Get(); k && _knobHomeKnown) k->SetAnchoredPosition(_knobHome);
}

void TouchJoystick::OnPointerDown(UI::PointerEvent& e) {
    if (_pointer) return;  // another finger has it
    _pointer = e.pointerId;
    _hold.Press(e.pointerId);
    Follow(e.position);
}

void TouchJoystick::OnPointerUp(UI::PointerEvent& e) {
    if (_pointer == e.pointerId) LetGo();
}

void TouchJoystick::OnInitializeDrag(UI::PointerEvent& e) {
    // The knob follows from the first pixel, not after the drag threshold.
    e.waitForThreshold = false;
}

void TouchJoystick::OnDrag(UI::PointerEvent& e) {
    if (_pointer == e.pointerId) Follow(e.position);
}

void TouchJoystick::OnEnable() {
    TouchRegistry::Add(*this);
}

void TouchJoystick::OnDisable() {
    LetGo();
    // Comes after LetGo(), whose release edge would otherwise surface when the stick is enabled
    // again.
    _hold.Take();
    TouchRegistry::Remove(*this);
    if (InputSystem* input = InputSystem::Find()) {
        _output.Write(*input, controlPath, {0, 0});
        _pressOutput.Release(*input, pressPath);
    }
}

void TouchJoystick::OnFrame() {
    const HoldEdges edges = _hold.Take();
    // Only the held state is published, so a tap between two frames does not show in `pressAxes`,
    // while the edges sent below still carry it to `pressPath`.
    _published.Publish(Time::FrameCount(), State{_value, edges.held});
    if (InputSystem* input = InputSystem::Find()) {
        _output.Write(*input, controlPath, _value);
        _pressOutput.Send(*input, edges, pressPath, Key::Unknown);
    }
}

}  // namespace Engine::Input
