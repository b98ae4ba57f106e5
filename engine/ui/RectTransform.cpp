/*
 * Works out where each rectangle lies in its canvas, on demand when it is read. Frame first asks
 * the nearest ancestor with a rectangle or canvas for its frame, which brings the chain above up
 * to date, and then recomputes its own only if something it depends on changed. SetSize and
 * SetLocalPosition solve for the size delta or anchored position against the parent as it is at
 * the time of the call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/ReflectImpl.h"
#include "engine/ui/Canvas.h"

ENGINE_REGISTER(Engine::UI::RectTransform) {
    using R = Engine::UI::RectTransform;
    t.Field("anchorMin", &R::_anchorMin);
    t.Field("anchorMax", &R::_anchorMax);
    t.Field("pivot", &R::_pivot);
    t.Field("anchoredPosition", &R::_anchoredPosition);
    t.Field("sizeDelta", &R::_sizeDelta);
}

namespace Engine::UI {

const LayoutFrame* FrameOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (const auto* rt = o->GetBehaviour<RectTransform>()) return &rt->Frame();
        if (const auto* canvas = o->GetBehaviour<Canvas>()) return &canvas->RootFrame();
    }
    return nullptr;
}

const LayoutFrame* RectTransform::ParentFrame() const {
    const GameObject* parent = GetGameObject().Parent();
    return parent ? FrameOf(*parent) : nullptr;
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    const Vector2 lo = parent.PointAt(_anchorMin);
    const Vector2 hi = parent.PointAt(_anchorMax);
    // With anchors spanning a parent 200 wide and a pivot of 0.25, the reference lies 50 from the
    // parent's left edge.
    return lo + (hi - lo) * _pivot;
}

const LayoutFrame& RectTransform::Frame() const {
    if (const auto* canvas = GetGameObject().GetBehaviour<Canvas>()) return canvas->RootFrame();
    static const LayoutFrame kNone{};
    const LayoutFrame* parent = ParentFrame();
    // With no parent frame, a default one with no offset and scale 1 is used, so the layout still
    // yields a result.
    if (!parent) parent = &kNone;
    const Vector3 s = GetGameObject().GetTransform().LocalScale();
    const Vector2 scale{s.x, s.y};
    // Version 0 marks a frame that was never computed. The local scale has no setter here to mark
    // it dirty, so it is compared by value.
    if (_dirty || _frame.version == 0 || parent->version != _parentVersion || scale != _scale) {
        const Rect& p = parent->local;
        const Vector2 lo = p.PointAt(_anchorMin);
        const Vector2 hi = p.PointAt(_anchorMax);
        // Anchors 0..1 in a parent 200 wide with a size delta of -20 give a width of 180.
        const Vector2 size = (hi - lo) + _sizeDelta;
        const Vector2 pivotInParent = AnchorReference(p) + _anchoredPosition;
        // Puts the pivot at the local origin: width 180 with pivot 0.5 runs from -90 to 90.
        _frame.local = {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
        _frame.scale = parent->scale * scale;
        _frame.offset = parent->ToCanvas(pivotInParent);
        // The new number is what makes the children recompute when they next read their frames.
        _frame.version = NextLayoutVersion();
        _parentVersion = parent->version;
        _scale = scale;
        _dirty = false;
        ++_layoutCount;
    }
    return _frame;
}

void RectTransform::StretchToParent() {
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({0, 0});
    SetAnchoredPosition({0, 0});
}

void RectTransform::SetSize(Vector2 size) {
    const LayoutFrame* parent = ParentFrame();
    const Vector2 parentSize = parent ? parent->local.Size() : Vector2(0);
    // For a parent 200 wide and anchors 0..1, asking for 150 stores -50; if the parent is resized
    // later, the size follows it.
    SetSizeDelta(size - (_anchorMax - _anchorMin) * parentSize);
}

Vector2 RectTransform::LocalPosition() const {
    const LayoutFrame* parent = ParentFrame();
    return (parent ? AnchorReference(parent->local) : Vector2(0)) + _anchoredPosition;
}

void RectTransform::SetLocalPosition(Vector2 position) {
    const LayoutFrame* parent = ParentFrame();
    SetAnchoredPosition(position - (parent ? AnchorReference(parent->local) : Vector2(0)));
}

Canvas* RectTransform::GetCanvas() const {
    return GetGameObject().GetBehaviourInParent<Canvas>();
}

}  // namespace Engine::UI
