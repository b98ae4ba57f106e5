#pragma once
// A swipe area (this object: RectTransform plus a Graphic that takes pointers). The first pointer pressed
// on it drives it until it lifts; each frame the distance it moved that frame, in canvas units times
// `scale` and y up, goes into `controlPath` (zero when it did not move). Pointers that were pressed on
// another control never reach it, even when they slide over it.
#include "engine/core/Behaviour.h"
#include "engine/input/touch/Published.h"
#include "engine/input/touch/TouchOutput.h"
#include "engine/ui/PointerEvents.h"

#include <optional>
#include <string>

namespace Engine::Input {

class TouchPad : public Behaviour,
                 public UI::IPointerDownHandler,
                 public UI::IPointerUpHandler,
                 public UI::IInitializeDragHandler,
                 public UI::IDragHandler {
    ENGINE_BEHAVIOUR(TouchPad, Behaviour)
public:
    std::string controlPath = "<Touch>/swipe";
    /// Names TouchControls reads the two components by (empty: not read by name).
    std::string horizontalAxis;
    std::string verticalAxis;
    Vector2 scale{1, 1};

    /// The swipe this frame so far (not yet published).
    Vector2 LiveDelta() const { return _delta; }
    bool IsHeld() const { return _pointer.has_value(); }
    /// The swipe as seen this frame (the movement of the previous frame).
    Vector2 Delta() const;
    std::optional<float> Axis(std::string_view name) const;

    void OnPointerDown(UI::PointerEvent& e) override;
    void OnPointerUp(UI::PointerEvent& e) override;
    void OnInitializeDrag(UI::PointerEvent& e) override;
    void OnDrag(UI::PointerEvent& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    struct State {
        Vector2 delta{0, 0};
    };
    void Add(Vector2 screenDelta);

    std::optional<int> _pointer;
    Vector2 _delta{0, 0};
    Published<State> _published;
    VirtualOutput _output;
};

}  // namespace Engine::Input
