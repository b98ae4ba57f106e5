/*
 * Scrolls a content rectangle behind a view by changing its anchored position, through drags, the
 * wheel, gliding or a direct call. These all move it with Place, which keeps locked axes still and
 * raises Scrolled on a change, while OutOfBounds gives the shift that brings the content back to
 * the edges. OnBeginDrag records the starting points, OnDrag works from them, and OnFrame measures
 * speed during the drag and uses it up afterwards. Positions are in the units of the content's
 * parent, and ParentScale converts canvas units to those.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Math.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

ENGINE_ENUM(Engine::UI::ScrollMovement, {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}})

ENGINE_REGISTER(Engine::UI::ScrollRect) {
    using S = Engine::UI::ScrollRect;
    t.Field("content", &S::content);
    t.Field("viewport", &S::viewport);
    t.Field("horizontal", &S::horizontal);
    t.Field("vertical", &S::vertical);
    t.Field("movement", &S::movement);
    t.Field("settleSeconds", &S::settleSeconds);
    t.Field("inertia", &S::inertia);
    t.Field("speedKeptPerSecond", &S::speedKeptPerSecond);
    t.Field("wheelStep", &S::wheelStep);
    t.Method("SetContentPosition", &S::SetContentPosition);
}

namespace Engine::UI {

namespace {

// A pull past the edge moves the content less and less the farther it goes.
float Rubber(float overshoot, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result nears viewSize but stays below it: an overshoot of 100 in a view of 100 moves the
    // content about 35.
    const float k = 1.0f - 1.0f / (std::abs(overshoot) * 0.55f / viewSize + 1.0f);
    return std::copysign(k * viewSize, overshoot);
}

}  // namespace

const RectTransform* ScrollRect::View() const {
    // Without a viewport, this object's own rectangle is the view.
    if (const RectTransform* v = viewport.Get()) return v;
    return GetBehaviour<RectTransform>();
}

Vector2 ScrollRect::ContentPosition() const {
    const RectTransform* c = content.Get();
    return c ? c->AnchoredPosition() : Vector2(0);
}

Vector2 ScrollRect::ParentScale() const {
    const RectTransform* c = content.Get();
    const GameObject* parent = c ? c->GetGameObject().Parent() : nullptr;
    const LayoutFrame* frame = parent ? FrameOf(*parent) : nullptr;
    Vector2 s = frame ? frame->scale : Vector2(1);
    // Callers divide by this scale, so a zero axis is replaced by 1.
    if (s.x == 0) s.x = 1;
    if (s.y == 0) s.y = 1;
    return s;
}

Vector2 ScrollRect::OutOfBounds() const {
    const RectTransform* c = content.Get();
    const RectTransform* v = View();
    if (!c || !v) return {0, 0};
    const Rect view = v->CanvasRect();
    const Rect area = c->CanvasRect();
    const Vector2 pivot = c->Pivot();
    Vector2 offset{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        const float viewMin = view.Min()[axis], viewMax = view.Max()[axis];
        const float min = area.Min()[axis], max = area.Max()[axis];
        // In a view 0..100, content 40 high with pivot 1 rests with its lower edge at 60. Content
        // at least as large as the view can leave a gap on one side only, so the branches below
        // exclude each other.
        if (max - min < viewMax - viewMin) {
            // Smaller than the view: it rests where its pivot says (a top-pivot list at the top).
            const float rest = viewMin + (viewMax - viewMin - (max - min)) * pivot[axis];
            offset[axis] = rest - min;
        } else if (min > viewMin) {
            offset[axis] = viewMin - min;
        } else if (max < viewMax) {
            offset[axis] = viewMax - max;
        }
    }
    // The rectangles were compared in canvas units; the result can be added directly to an
    // anchored position.
    return offset / ParentScale();
}

void ScrollRect::Place(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) position.x = c->AnchoredPosition().x;
    if (!vertical) position.y = c->AnchoredPosition().y;
    // An unchanged position raises no event. Callers that correct the position place it twice, so
    // listeners may get the raw position first and the corrected one next.
    if (position == c->AnchoredPosition()) return;
    c->SetAnchoredPosition(position);
    Scrolled.Raise(position);
}

void ScrollRect::SetContentPosition(Vector2 position) {
    StopMovement();
    Place(position);
    // Elastic content is left outside the edges here; OnFrame eases it back.
    if (movement == ScrollMovement::Clamped) Place(ContentPosition() + OutOfBounds());
    // Keeps this jump from being measured as drag speed in the next frame.
    _previous = ContentPosition();
}

bool ScrollRect::PointerInView(const PointerEvent& e, Vector2& out) const {
    UiSystem* ui = UiSystem::Current();
    const RectTransform* v = View();
    if (!ui || !v) return false;
    const auto local = ui->ScreenToLocal(*v, e.position);
    if (!local) return false;
    out = *local;
    return true;
}

void ScrollRect::OnInitializeDrag(PointerEvent&) {
    // A finger on a gliding list stops it.
    StopMovement();
}

void ScrollRect::OnBeginDrag(PointerEvent& e) {
    // Measured from the press, so the content stays under the finger over the threshold too.
    PointerEvent atPress = e;
    atPress.position = e.pressPosition;
    // A drag in progress is not taken over by a second finger.
    if (!content || _dragging || !GroupStateOf(GetGameObject()).interactable) return;
    if (!PointerInView(atPress, _pointerStart)) return;
    _dragging = true;
    _dragPointer = e.pointerId;
    _contentStart = ContentPosition();
}

void ScrollRect::OnDrag(PointerEvent& e) {
    Vector2 local;
    if (!_dragging || e.pointerId != _dragPointer || !PointerInView(e, local)) return;
    const RectTransform* v = View();
    // View units to canvas units to the units the content is positioned in.
    const Vector2 delta = (local - _pointerStart) * v->Frame().scale / ParentScale();
    // Counted from the start of the drag, not from the last event, so the rubber-band correction
    // does not build up from move to move.
    Vector2 position = _contentStart + delta;
    if (!horizontal) position.x = ContentPosition().x;
    if (!vertical) position.y = ContentPosition().y;
    // The raw position has to be applied first, because OutOfBounds reads the content's actual
    // rectangle.
    Place(position);
    if (movement == ScrollMovement::Unrestricted) return;
    const Vector2 offset = OutOfBounds();
    if (offset == Vector2(0)) return;
    if (movement == ScrollMovement::Clamped) {
        Place(ContentPosition() + offset);
        return;
    }
    const Vector2 viewSize = v->CanvasRect().Size() / ParentScale();
    // The position exactly at the edge; each axis that went past it gets a reduced overshoot added
    // back. The offset points inward, hence the minus sign.
    Vector2 inside = ContentPosition() + offset;
    for (int axis = 0; axis < 2; ++axis)
        if (offset[axis] != 0) inside[axis] += Rubber(-offset[axis], viewSize[axis]);
    Place(inside);
}

void ScrollRect::OnEndDrag(PointerEvent& e) {
    // Only the finger that began the drag ends it. The measured speed is kept for the glide.
    if (e.pointerId == _dragPointer) _dragging = false;
}

void ScrollRect::OnScroll(PointerEvent& e) {
    if (!content || !GroupStateOf(GetGameObject()).interactable) return;
    Vector2 delta = e.scrollDelta;
    // In a list that scrolls only sideways, an ordinary vertical wheel drives x unless the wheel
    // itself reports sideways steps.
    if (!vertical) delta = {delta.x != 0 ? delta.x : delta.y, 0};
    if (!horizontal) delta = {0, delta.y};
    // Wheel away from the player shows what is above: the content moves down.
    StopMovement();
    Place(ContentPosition() + Vector2(-delta.x, -delta.y) * wheelStep);
    // The wheel stops at the edges in Elastic mode too, with no rubber band.
    if (movement != ScrollMovement::Unrestricted) Place(ContentPosition() + OutOfBounds());
}

void ScrollRect::OnFrame() {
    if (!content) return;
    // Unscaled time keeps lists moving while game time is slowed or paused.
    const float dt = Time::UnscaledDeltaTime();
    if (dt <= 0) return;
    const Vector2 position = ContentPosition();
    if (_dragging) {
        if (inertia && _hasPrevious) {
            const Vector2 measured = (position - _previous) / dt;
            // Smooths the speed over several frames: at dt 0.02 it moves a fifth of the way to the
            // measured value. The cap at 1 prevents overshooting on frames longer than 0.1
            // seconds.
            _velocity += (measured - _velocity) * std::min(1.0f, dt * 10.0f);
        }
    } else {
        const Vector2 offset = movement == ScrollMovement::Unrestricted ? Vector2(0) : OutOfBounds();
        if (offset != Vector2(0) || _velocity != Vector2(0)) {
            Vector2 next = position;
            for (int axis = 0; axis < 2; ++axis) {
                // Past an edge the spring takes over this axis, starting from the glide's speed,
                // whether or not inertia is on.
                if (movement == ScrollMovement::Elastic && offset[axis] != 0) {
                    next[axis] = Math::SmoothDamp(position[axis], position[axis] + offset[axis],
                                                  _velocity[axis], settleSeconds, dt);
                } else if (inertia) {
                    // The power makes the decay independent of frame rate: keeping 0.25 per
                    // second, a step of 0.5 seconds keeps half.
                    _velocity[axis] *= std::pow(std::clamp(speedKeptPerSecond, 0.0f, 1.0f), dt);
                    // Decay alone would approach zero without end; below 1 unit per second the
                    // glide stops.
                    if (std::abs(_velocity[axis]) < 1) _velocity[axis] = 0;
                    next[axis] += _velocity[axis] * dt;
                } else {
                    _velocity[axis] = 0;
                }
            }
            Place(next);
            if (movement == ScrollMovement::Clamped) {
                // An axis that ran into an edge loses its speed, while the other one goes on
                // gliding.
                const Vector2 back = OutOfBounds();
                for (int axis = 0; axis < 2; ++axis)
                    if (back[axis] != 0) _velocity[axis] = 0;
                Place(ContentPosition() + back);
            }
        }
    }
    // Taken after every correction, so the next frame measures from where the content really ended
    // up.
    _previous = ContentPosition();
    _hasPrevious = true;
}

void ScrollRect::OnDisable() {
    _dragging = false;
    // Without this, the first frame of a drag after re-enabling would measure speed from a stale
    // position.
    _hasPrevious = false;
    StopMovement();
}

}  // namespace Engine::UI
