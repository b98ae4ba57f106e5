/*
 * Turns pointer events into a visual state and pushes the matching colour to a graphic. The
 * handlers keep two lists of pointer ids, those over the control and those pressing it. State()
 * derives the answer from these lists on demand, so no stored state can fall out of step, and
 * RefreshTint() applies it after each change.
 */
#include "engine/ui/Control.h"

#include "engine/core/ReflectImpl.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

ENGINE_REGISTER(Engine::UI::Control) {
    using S = Engine::UI::Control;
    t.Field("interactable", &S::interactable);
    t.Field("tint", &S::tint);
    t.Field("targetGraphic", &S::targetGraphic);
    t.Field("normalColor", &S::normalColor);
    t.Field("highlightedColor", &S::highlightedColor);
    t.Field("pressedColor", &S::pressedColor);
    t.Field("disabledColor", &S::disabledColor);
}

namespace Engine::UI {

bool Control::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && GroupStateOf(GetGameObject()).interactable;
}

ControlState Control::State() const {
    if (!IsInteractable()) return ControlState::Disabled;
    // Pressed while a pointer that pressed it is still over it.
    for (int id : _pressing)
        if (std::find(_hovering.begin(), _hovering.end(), id) != _hovering.end())
            return ControlState::Pressed;
    if (!_hovering.empty()) return ControlState::Highlighted;
    return ControlState::Normal;
}

Graphic* Control::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetGameObject().GetBehaviour<Graphic>();
}

void Control::RefreshTint() {
    if (!tint) return;
    Graphic* g = TargetGraphic();
    if (!g) return;
    switch (State()) {
        case ControlState::Normal:
            g->SetTint(normalColor);
            break;
        case ControlState::Highlighted:
            g->SetTint(highlightedColor);
            break;
        case ControlState::Pressed:
            g->SetTint(pressedColor);
            break;
        case ControlState::Disabled:
            g->SetTint(disabledColor);
            break;
    }
}

void Control::Add(std::vector<int>& ids, int id) {
    // Ids stay unique, so a repeated enter or press still needs only one removal.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

void Control::Remove(std::vector<int>& ids, int id) {
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

void Control::OnPointerEnter(PointerEvent& e) {
    Add(_hovering, e.pointerId);
    RefreshTint();
}

void Control::OnPointerExit(PointerEvent& e) {
    Remove(_hovering, e.pointerId);
    RefreshTint();
}

void Control::OnPointerDown(PointerEvent& e) {
    // A press on an unusable control is not recorded, so enabling it under a held finger shows
    // Highlighted, not Pressed.
    if (IsInteractable()) Add(_pressing, e.pointerId);
    RefreshTint();
}

void Control::OnPointerUp(PointerEvent& e) {
    // Removal does not ask IsInteractable(), otherwise a control disabled while held would keep
    // the id.
    Remove(_pressing, e.pointerId);
    RefreshTint();
}

void Control::OnEnable() {
    RefreshTint();
}

void Control::OnDisable() {
    _hovering.clear();
    _pressing.clear();
    // Sets normalColor directly instead of going through State(), so the graphic is not left in a
    // pressed or disabled colour.
    if (tint)
        if (Graphic* g = TargetGraphic()) g->SetTint(normalColor);
}

}  // namespace Engine::UI
