#pragma once
// The rectangle of an interface element, beside its object's Transform (which gives only the local scale).
//
// Inside the parent's rectangle the anchors mark a point or an area (0..1 of the parent's size); the pivot
// is the point of this rectangle (0..1 of its size) that the anchored position offsets from the anchors;
// sizeDelta is how much larger than the anchor area the rectangle is. Canvas units have their origin at the
// bottom-left with y up. The parent is the nearest object above that has a RectTransform or a Canvas; a
// RectTransform on a canvas object simply is the canvas rectangle.
//
// The layout is recomputed only when something it depends on changed: a setter here, the parent's layout,
// the local scale, or the canvas size.
#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutFrame.h"

namespace Engine::UI {

class Canvas;

class RectTransform : public Behaviour {
    ENGINE_BEHAVIOUR(RectTransform, Behaviour)
public:
    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 v) { Set(_anchorMin, v); }
    void SetAnchorMax(Vector2 v) { Set(_anchorMax, v); }
    void SetAnchors(Vector2 min, Vector2 max) {
        Set(_anchorMin, min);
        Set(_anchorMax, max);
    }
    void SetPivot(Vector2 v) { Set(_pivot, v); }
    void SetAnchoredPosition(Vector2 v) { Set(_anchoredPosition, v); }
    void SetSizeDelta(Vector2 v) { Set(_sizeDelta, v); }
    /// Stretches over the whole parent (anchors 0..1, no size delta, no offset).
    void StretchToParent();

    /// Width and height in own units (before local scale).
    Vector2 Size() const { return Frame().local.Size(); }
    /// Sets the size for the current anchors (changes the size delta).
    void SetSize(Vector2 size);
    /// Position of the pivot in the parent's local units (relative to the parent's pivot).
    Vector2 LocalPosition() const;
    void SetLocalPosition(Vector2 position);
    /// The rectangle relative to the pivot, in own units.
    Rect LocalRect() const { return Frame().local; }
    /// The rectangle in canvas units, local scales applied.
    Rect CanvasRect() const { return Frame().CanvasRect(); }
    const LayoutFrame& Frame() const;

    /// The canvas this rectangle is laid out in: the nearest Canvas on this object or above. Null if none.
    Canvas* GetCanvas() const;
    /// How often the layout was computed (tests check that nothing is redone needlessly).
    int LayoutCount() const { return _layoutCount; }

private:
    void Set(Vector2& field, Vector2 value) {
        if (field == value) return;
        field = value;
        _dirty = true;
    }
    const LayoutFrame* ParentFrame() const;
    Vector2 AnchorReference(const Rect& parent) const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{0, 0};
    Vector2 _sizeDelta{100, 100};

    mutable LayoutFrame _frame;
    mutable bool _dirty = true;
    mutable uint64_t _parentVersion = 0;
    mutable Vector2 _scale{1, 1};
    mutable int _layoutCount = 0;
};

/// The frame an object's children are laid out in: its RectTransform's, else its Canvas's, else its
/// nearest ancestor's. Null outside any canvas.
const LayoutFrame* FrameOf(const GameObject& object);

}  // namespace Engine::UI
