#pragma once
// An on-screen key (this object: RectTransform plus a Graphic that takes pointers). It is held while a
// pointer that pressed it stays on it; sliding off or lifting lets go. Each frame it writes 1 or 0 into
// `controlPath`; TouchControls reports `key` held, went down and went up with the real keyboard's, and with
// `pressInputKey` the key is also pressed in the input system, for code reading key state there. All of
// it is seen in the frame after the pointer event, like a real key. A tap shorter than a frame still
// reads as went down and went up.
#include "engine/core/Behaviour.h"
#include "engine/input/Keys.h"
#include "engine/input/touch/Published.h"
#include "engine/input/touch/TouchOutput.h"
#include "engine/ui/PointerEvents.h"

#include <string>

namespace Engine::Input {

class TouchButton : public Behaviour,
                    public UI::IPointerDownHandler,
                    public UI::IPointerUpHandler,
                    public UI::IInitializeDragHandler,
                    public UI::IDragHandler {
    ENGINE_BEHAVIOUR(TouchButton, Behaviour)
public:
    /// Virtual control that reads 1 while held (empty: none).
    std::string controlPath;
    /// The key this button is (Unknown: none).
    Key key = Key::Unknown;
    /// Also press `key` in the input system while held.
    bool pressInputKey = false;

    /// Held by the pointer events handled so far (not yet published).
    bool IsHeld() const { return _hold.Held(); }
    /// As seen this frame.
    HoldEdges State() const;

    void OnPointerDown(UI::PointerEvent& e) override;
    void OnPointerUp(UI::PointerEvent& e) override;
    void OnInitializeDrag(UI::PointerEvent& e) override;
    void OnDrag(UI::PointerEvent& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    bool Contains(Vector2 screenPosition) const;

    HoldTracker _hold;
    Published<HoldEdges> _published;
    HoldOutput _output;
};

}  // namespace Engine::Input
