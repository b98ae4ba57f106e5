/*
 * Turns pointer positions into a value in a range and shows that value through the anchors of a
 * fill and a handle. A press or drag goes through FollowPointer to SetNormalizedValue and on to
 * Set, which clamps, stores, moves the visuals and then notifies listeners.
 */
#include "engine/ui/Slider.h"

#include "engine/core/ReflectImpl.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

ENGINE_ENUM(Engine::UI::SliderDirection,
            {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}})

ENGINE_REGISTER(Engine::UI::Slider) {
    using S = Engine::UI::Slider;
    t.Field("minValue", &S::minValue);
    t.Field("maxValue", &S::maxValue);
    t.Field("wholeNumbers", &S::wholeNumbers);
    t.Field("direction", &S::direction);
    t.Field("fillRect", &S::fillRect);
    t.Field("handleRect", &S::handleRect);
    // Bound to the raw field, so a value written here bypasses Set; Value() clamps on each read to
    // make up for that.
    t.Field("value", &S::_value);
    t.Field("onValueChanged", &S::onValueChanged);
    t.Method("SetValue", &S::SetValue);
    t.Method("SetValueWithoutNotify", &S::SetValueWithoutNotify);
}

namespace Engine::UI {

// Orders the bounds first, since std::clamp needs lo <= hi. NaN and both infinities become the
// lower bound.
float Slider::Clamp(float value) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (!std::isfinite(value)) value = lo;
    value = std::clamp(value, lo, hi);
    if (wholeNumbers) value = std::round(value);
    return value;
}

// Also works with swapped bounds: minValue 20, maxValue 10 and value 12 give -8 / -10 = 0.8. Equal
// bounds return 0 to avoid dividing by zero.
float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::Set(float value, bool notify) {
    const float next = Clamp(value);
    const bool changed = next != Value();
    _value = next;
    // Runs even when the value is unchanged, as the bounds or direction may differ since the last
    // call.
    UpdateVisuals();
    if (!changed || !notify) return;
    // A listener may destroy this slider, so self is tested before the member ValueChanged is
    // touched.
    Ref<Slider> self(this);
    onValueChanged.Invoke(next);
    if (self) ValueChanged.Raise(next);
}

// Only the anchors on the slider's axis change. With t = 0.25 the fill spans 0 to 0.25 and the
// handle sits at 0.25; reversed, the fill spans 0.75 to 1 and the handle sits at 0.75.
void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const int axis = Horizontal() ? 0 : 1;
    const bool reversed = Reversed();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 lo = fill->AnchorMin();
        Vector2 hi = fill->AnchorMax();
        lo[axis] = reversed ? 1 - t : 0;
        hi[axis] = reversed ? 1 : t;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 lo = handle->AnchorMin();
        Vector2 hi = handle->AnchorMax();
        lo[axis] = hi[axis] = reversed ? 1 - t : t;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::FollowPointer(const PointerEvent& e) {
    UiSystem* ui = UiSystem::Current();
    if (!ui || !IsInteractable()) return;
    // The track is the area the handle (or the fill) moves in.
    const RectTransform* track = nullptr;
    // The handle's parent is preferred, then the fill's; the slider's own rectangle is the last
    // resort.
    for (const Ref<RectTransform>& r : {handleRect, fillRect})
        if (const RectTransform* rt = r.Get(); rt && !track)
            if (const GameObject* parent = rt->GetGameObject().Parent())
                track = parent->GetBehaviour<RectTransform>();
    if (!track) track = GetBehaviour<RectTransform>();
    if (!track) return;
    const auto local = ui->ScreenToLocal(*track, e.position);
    if (!local) return;
    const Rect r = track->LocalRect();
    const int axis = Horizontal() ? 0 : 1;
    const float size = r.Size()[axis];
    if (size <= 0) return;
    // With a track starting at -50 and 200 long, local 100 gives 150 / 200 = 0.75, or 0.25 when
    // reversed. Positions beyond the ends are clamped by SetNormalizedValue.
    float t = ((*local)[axis] - r.Min()[axis]) / size;
    if (Reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEvent& e) {
    Control::OnPointerDown(e);
    FollowPointer(e);
}

void Slider::OnInitializeDrag(PointerEvent& e) {
    // A slider follows the finger from the first move.
    e.waitForThreshold = false;
}

void Slider::OnDrag(PointerEvent& e) {
    FollowPointer(e);
}

void Slider::OnEnable() {
    Control::OnEnable();
    UpdateVisuals();
}

}  // namespace Engine::UI
