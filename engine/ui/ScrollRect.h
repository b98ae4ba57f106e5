#pragma once
// A scroll view: its content rectangle is dragged inside a viewport, along either axis or both. After a
// drag the content keeps its speed and slows down (inertia). Out of bounds it either resists and springs
// back (Elastic), cannot go (Clamped), or goes anywhere (Unrestricted). Put a RectMask on the viewport to
// clip the content, and a graphic on it (an Image, transparent if need be) so drags between items land.
// Under a non-interactable canvas group it does not move. Time is real time, so scrolling works while the
// game is paused.
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

class ScrollRect : public Behaviour,
                   public IInitializeDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    ENGINE_BEHAVIOUR(ScrollRect, Behaviour)
public:
    Ref<RectTransform> content;
    /// The visible area; empty: this object's rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movement = ScrollMovement::Elastic;
    /// Seconds an elastic overshoot takes to settle.
    float settleSeconds = 0.1f;
    bool inertia = true;
    /// Fraction of the speed left after one second of gliding.
    float speedKeptPerSecond = 0.135f;
    /// Canvas units per mouse wheel step.
    float wheelStep = 30;
    /// The content position after each change.
    Event<Vector2> Scrolled;

    /// The content's anchored position.
    Vector2 ContentPosition() const;
    /// Moves the content (kept in bounds when Clamped) and stops any gliding.
    void SetContentPosition(Vector2 position);
    Vector2 Velocity() const { return _velocity; }
    void StopMovement() { _velocity = {0, 0}; }
    bool IsDragging() const { return _dragging; }
    /// How far (content parent units) the content must move to be back in bounds; zero when it is.
    Vector2 OutOfBounds() const;

    void OnInitializeDrag(PointerEvent& e) override;
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;
    void OnScroll(PointerEvent& e) override;
    void OnFrame() override;
    void OnDisable() override;

private:
    const RectTransform* View() const;
    /// The pointer in the view's local units.
    bool PointerInView(const PointerEvent& e, Vector2& out) const;
    /// Canvas units per content-parent unit.
    Vector2 ParentScale() const;
    void Place(Vector2 position);

    bool _dragging = false;
    int _dragPointer = 0;
    Vector2 _pointerStart{0, 0};
    Vector2 _contentStart{0, 0};
    Vector2 _velocity{0, 0};
    Vector2 _previous{0, 0};
    bool _hasPrevious = false;
};

}  // namespace Engine::UI
