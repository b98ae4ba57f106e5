#pragma once
// Base of the controls a player presses (buttons, sliders): whether they can be used, and colour tint
// states on a target graphic that follow the pointers over and on them.
//
// A control is usable when it is interactable, active and enabled, and every canvas group above it allows
// interaction. Pointers count per id, so two fingers on one control keep it pressed until both let go.
#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

#include <vector>

namespace Engine::UI {

enum class ControlState { Normal, Highlighted, Pressed, Disabled };

class Control : public Behaviour,
                public IPointerEnterHandler,
                public IPointerExitHandler,
                public IPointerDownHandler,
                public IPointerUpHandler {
    ENGINE_BEHAVIOUR(Control, Behaviour)
public:
    bool interactable = true;
    /// Tint the target graphic by state (off: leave its colour alone).
    bool tint = true;
    /// The graphic the tint goes to; empty: the first graphic on this object.
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Interactable, active and enabled, and allowed by every canvas group above.
    bool IsInteractable() const;
    ControlState State() const;
    Graphic* TargetGraphic() const;
    /// Applies the tint of the current state (done on every pointer change and every draw).
    void RefreshTint();

    void OnPointerEnter(PointerEvent& e) override;
    void OnPointerExit(PointerEvent& e) override;
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void Add(std::vector<int>& ids, int id);
    static void Remove(std::vector<int>& ids, int id);

    std::vector<int> _hovering;  // pointer ids over this control
    std::vector<int> _pressing;  // pointer ids that pressed it and are still down
};

}  // namespace Engine::UI
