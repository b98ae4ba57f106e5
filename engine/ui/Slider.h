#pragma once
// A value between a minimum and a maximum, dragged along one axis. The fill rectangle stretches from the
// start to the value and the handle sits at the value (both through their anchors, so lay them out inside
// a parent that spans the track). Pressing the track jumps to the pointer; dragging follows it.
//
// Listeners hear each change once: the authored onValueChanged first, then the code event ValueChanged.
// SetValueWithoutNotify moves the value and the visuals silently.
#include "engine/core/CallbackList.h"
#include "engine/core/Event.h"
#include "engine/ui/Control.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Control, public IInitializeDragHandler, public IDragHandler {
    ENGINE_BEHAVIOUR(Slider, Control)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    CallbackList<float> onValueChanged;
    Event<float> ValueChanged;

    float Value() const { return Clamp(_value); }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    /// 0 at the start of the track, 1 at its end.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEvent& e) override;
    void OnInitializeDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEnable() override;

private:
    float Clamp(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void FollowPointer(const PointerEvent& e);
    bool Horizontal() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    }
    bool Reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }

    float _value = 0;
};

}  // namespace Engine::UI
