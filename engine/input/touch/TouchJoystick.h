#pragma once
// An on-screen stick: a base image (this object: RectTransform plus a Graphic that takes pointers) and a
// knob (a child RectTransform). A press inside the base grabs the stick for that pointer (a finger or the
// mouse); the knob follows it within `radius` and the value is the offset over the radius, y up. Other
// pointers pressing the base meanwhile are ignored. Letting go puts the knob home and the value at zero.
//
// Each frame the value goes into `controlPath` (a virtual control such as "<Touch>/leftStick") and, while
// held, 1 into `pressPath`. TouchControls reads the two axes by their names, and each name in `pressAxes`
// as 1 while the stick is held. Like any device input, all of it is seen in the frame after the pointer
// moved.
#include "engine/core/Behaviour.h"
#include "engine/input/touch/Published.h"
#include "engine/input/touch/TouchOutput.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine::Input {

class TouchJoystick : public Behaviour,
                      public UI::IPointerDownHandler,
                      public UI::IPointerUpHandler,
                      public UI::IInitializeDragHandler,
                      public UI::IDragHandler {
    ENGINE_BEHAVIOUR(TouchJoystick, Behaviour)
public:
    std::string controlPath = "<Touch>/leftStick";
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    /// Virtual control that reads 1 while the stick is held (empty: none).
    std::string pressPath;
    /// Axis names that read 1 through TouchControls while the stick is held.
    std::vector<std::string> pressAxes;
    Ref<UI::RectTransform> knob;
    /// How far the knob travels, in the base's units; 0: half the base's smaller side.
    float radius = 0;
    /// Share of the radius around the centre that reads as zero; the rest is rescaled to 0..1.
    float deadZone = 0.1f;
    /// Keep only the stronger axis (four directions).
    bool snapToAxes = false;

    /// The value from the pointer events handled so far (not yet published).
    Vector2 LiveValue() const { return _value; }
    bool IsHeld() const { return _pointer.has_value(); }
    /// The value as seen this frame (published last frame).
    Vector2 Value() const;
    bool Held() const;
    /// This stick's reading of an axis name, if it has one of that name.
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
        Vector2 value{0, 0};
        bool held = false;
    };
    void Follow(Vector2 screenPosition);
    void LetGo();
    float Radius() const;

    std::optional<int> _pointer;
    Vector2 _value{0, 0};
    Vector2 _knobHome{0, 0};
    bool _knobHomeKnown = false;
    HoldTracker _hold;
    Published<State> _published;
    VirtualOutput _output;
    HoldOutput _pressOutput;
};

/// Shapes a raw stick offset (length up to 1): radial dead zone rescaled to 0..1, optionally only the
/// stronger axis.
Vector2 ShapeStick(Vector2 raw, float deadZone, bool snapToAxes);

}  // namespace Engine::Input
