/*
 * Derives a control's look from two lists of pointer ids: those over it and those that pressed it.
 * The pointer handlers edit the lists and then call RefreshTint, which asks State for the current
 * state and gives the target graphic the matching colour. State is worked out from the lists on
 * each call, so a tint is only as fresh as the last RefreshTint.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/ReflectImpl.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

ENGINE_ENUM(Engine::UI::Transition, {{"None", 0}, {"ColorTint", 1}})

ENGINE_REGISTER(Engine::UI::Selectable) {
    using S = Engine::UI::Selectable;
    t.Field("interactable", &S::interactable);
    t.Field("transition", &S::transition);
    t.Field("targetGraphic", &S::targetGraphic);
    t.Field("normalColor", &S::normalColor);
    t.Field("highlightedColor", &S::highlightedColor);
    t.Field("pressedColor", &S::pressedColor);
    t.Field("disabledColor", &S::disabledColor);
}

namespace Engine::UI {

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && GroupStateOf(GetGameObject()).interactable;
}

// Being disabled outranks the pointer lists. If pointer 1 presses and slides off, it stays in
// _pressing but leaves _hovering, so the state is Normal; sliding back makes it Pressed again
// without a new press.
SelectionState Selectable::State() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // Pressed while a pointer that pressed it is still over it.
    for (int id : _pressing)
        if (std::find(_hovering.begin(), _hovering.end(), id) != _hovering.end())
            return SelectionState::Pressed;
    if (!_hovering.empty()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetGameObject().GetBehaviour<Graphic>();
}

void Selectable::RefreshTint() {
    if (transition != Transition::ColorTint) return;
    Graphic* g = TargetGraphic();
    if (!g) return;
    switch (State()) {
        case SelectionState::Normal:
            g->SetTint(normalColor);
            break;
        case SelectionState::Highlighted:
            g->SetTint(highlightedColor);
            break;
        case SelectionState::Pressed:
            g->SetTint(pressedColor);
            break;
        case SelectionState::Disabled:
            g->SetTint(disabledColor);
            break;
    }
}

// Keeps each id in the list once, so a repeated enter or press adds nothing.
void Selectable::Add(std::vector<int>& ids, int id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

void Selectable::Remove(std::vector<int>& ids, int id) {
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

void Selectable::OnPointerEnter(PointerEvent& e) {
    Add(_hovering, e.pointerId);
    RefreshTint();
}

void Selectable::OnPointerExit(PointerEvent& e) {
    Remove(_hovering, e.pointerId);
    RefreshTint();
}

// A press counts only if the control is interactable at that moment, whereas OnPointerUp removes
// the id regardless, so a control disabled in mid-press does not keep it.
void Selectable::OnPointerDown(PointerEvent& e) {
    if (IsInteractable()) Add(_pressing, e.pointerId);
    RefreshTint();
}

void Selectable::OnPointerUp(PointerEvent& e) {
    Remove(_pressing, e.pointerId);
    RefreshTint();
}

void Selectable::OnEnable() {
    RefreshTint();
}

void Selectable::OnDisable() {
    _hovering.clear();
    _pressing.clear();
    // Sets the normal colour directly, because State reports Disabled for a control that is not
    // active and enabled.
    if (transition == Transition::ColorTint)
        if (Graphic* g = TargetGraphic()) g->SetTint(normalColor);
}

}  // namespace Engine::UI
