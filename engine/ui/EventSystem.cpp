/*
 * Turns queued raw pointer input into enter, exit, press, drag, click and scroll calls on
 * interface objects. The public input methods only append to a queue; Process drains it and passes
 * each entry to Down, Move, Up or DoScroll. These find the object under the pointer with Raycast,
 * climb to the nearest ancestor that has a fitting handler, and call it through Send. What a
 * pointer is pressing, dragging and hovering is kept per id between events, in weakly assumed
 * references that are resolved again before use.
 */
#include "engine/ui/EventSystem.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <utility>

namespace Engine::UI {

namespace {

template <class H>
bool HasHandler(const GameObject& object) {
    for (size_t i = 0; i < object.BehaviourCount(); ++i) {
        Behaviour* b = object.BehaviourAt(i);
        // Disabled behaviours do not count, so the search goes on to the parents past an object
        // whose only handler is switched off.
        if (b->IsActiveAndEnabled() && dynamic_cast<H*>(b)) return true;
    }
    return false;
}

/// The object the event goes to: the first one from `from` up its parents with a handler.
template <class H>
GameObject* FindHandler(GameObject* from) {
    for (GameObject* o = from; o; o = o->Parent())
        if (HasHandler<H>(*o)) return o;
    return nullptr;
}

/// Calls every active handler on `target`; handlers that a previous one disabled or destroyed are skipped.
template <class H, class F>
void Send(GameObject* target, F&& call) {
    if (!target) return;
    // Handlers are collected before the first call, so one that adds or removes behaviours does
    // not disturb the loop over the object.
    std::vector<std::pair<Ref<Behaviour>, H*>> handlers;
    for (size_t i = 0; i < target->BehaviourCount(); ++i) {
        Behaviour* b = target->BehaviourAt(i);
        if (auto* h = dynamic_cast<H*>(b); h && b->IsActiveAndEnabled())
            handlers.emplace_back(Ref<Behaviour>(b), h);
    }
    for (auto& [ref, h] : handlers)
        if (ref && ref->IsActiveAndEnabled()) call(*h);
}

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const Ref<GameObject>& r) { return r.Get() == o; });
}

}  // namespace

EventSystem::EventSystem(UiSystem& ui) : _ui(ui) {}

void EventSystem::PointerDown(int pointerId, Vector2 position) {
    _queue.push_back({Kind::Down, pointerId, position, {0, 0}});
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
    // Moves of one pointer in a row add up to one.
    if (!_queue.empty() && _queue.back().kind == Kind::Move && _queue.back().pointer == pointerId) {
        // Only the last queue entry is merged, so a press or another pointer's move in between
        // keeps its place. No distance is lost, because Move() measures from the pointer's last
        // processed position.
        _queue.back().position = position;
        return;
    }
    _queue.push_back({Kind::Move, pointerId, position, {0, 0}});
}

void EventSystem::PointerUp(int pointerId, Vector2 position) {
    _queue.push_back({Kind::Up, pointerId, position, {0, 0}});
}

void EventSystem::PointerCancel(int pointerId) {
    _queue.push_back({Kind::Cancel, pointerId, {0, 0}, {0, 0}});
}

void EventSystem::Scroll(Vector2 position, Vector2 delta) {
    _queue.push_back({Kind::Scroll, kMousePointer, position, delta});
}

void EventSystem::Process() {
    // Events that handlers inject run next time.
    std::vector<Pending> events;
    // Swapping empties the queue first, so a handler may inject input without changing the list
    // being looped over.
    events.swap(_queue);
    for (const Pending& e : events) {
        switch (e.kind) {
            case Kind::Down:
                Down(e.pointer, e.position);
                break;
            case Kind::Move:
                Move(e.pointer, e.position);
                break;
            case Kind::Up:
                Up(e.pointer, e.position, false);
                break;
            case Kind::Cancel:
                Up(e.pointer, {0, 0}, true);
                break;
            case Kind::Scroll:
                DoScroll(e.position, e.delta);
                break;
        }
    }
}

GameObject* EventSystem::Raycast(Vector2 position) const {
    GameObject* hit = nullptr;
    // Everything is visited back to front, so the last target containing the point is the front-most.
    for (Canvas* canvas : _ui.CanvasesInDrawOrder()) {
        _ui.Walk(*canvas, [&](const WalkNode& node) {
            // Only blocksPointers matters here, not interactable: a control that cannot be used
            // still stops pointers from reaching what lies behind it.
            if (!node.group.blocksPointers) return;
            if (!node.pixelRect.Contains(position)) return;
            if (node.clip.width >= 0 && !node.clip.Contains(position)) return;
            for (size_t i = 0; i < node.object.BehaviourCount(); ++i) {
                const auto* g = dynamic_cast<const Graphic*>(node.object.BehaviourAt(i));
                if (g && g->receivesPointers && g->IsActiveAndEnabled()) {
                    hit = &node.object;
                    return;
                }
            }
        });
    }
    return hit;
}

bool EventSystem::IsPointerCaptured(int pointerId) const {
    auto it = _pointers.find(pointerId);
    // pressHit is a reference, so capture also ends if the object that was hit is destroyed.
    return it != _pointers.end() && it->second.pressed && it->second.pressHit;
}

bool EventSystem::IsDragging(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.dragging;
}

PointerEvent EventSystem::MakeEvent(int id, const Pointer& p, GameObject* hit, Vector2 delta) const {
    PointerEvent e;
    e.pointerId = id;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.hit = Ref<GameObject>(hit);
    e.pressHit = p.pressHit;
    e.pressed = p.pressed;
    e.dragging = p.dragging;
    e.waitForThreshold = p.waitForThreshold;
    return e;
}

void EventSystem::UpdateHover(int id, Pointer& p, GameObject* hit) {
    // Hovering covers the hit object and all its ancestors. Moving from a button to a label in the
    // same panel sends exit to the button and enter to the label, while the panel, present in both
    // chains, hears nothing.
    std::vector<Ref<GameObject>> chain;
    for (GameObject* o = hit; o; o = o->Parent())
        chain.emplace_back(o);
    PointerEvent e = MakeEvent(id, p, hit, {0, 0});
    // Leave from the inside out, enter from the outside in.
    for (const Ref<GameObject>& old : p.hovered)
        if (GameObject* o = old.Get(); o && !Contains(chain, o))
            Send<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (GameObject* o = it->Get(); o && !Contains(p.hovered, o))
            Send<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
    p.hovered = std::move(chain);
}

void EventSystem::Down(int id, Vector2 position) {
    // The old press is cancelled first, so its target gets a release before the new press starts.
    // That also erases the entry, and the lookup below creates a fresh one.
    if (auto it = _pointers.find(id); it != _pointers.end() && it->second.pressed)
        Up(id, it->second.position, true);  // a press we never saw end
    Pointer& p = _pointers[id];
    p.position = position;
    GameObject* hit = Raycast(position);
    // Runs before the press is recorded, so a finger's enter arrives ahead of its down and reports
    // pressed as false.
    UpdateHover(id, p, hit);
    p.pressed = true;
    p.dragging = false;
    p.eligibleForClick = true;
    p.waitForThreshold = true;
    p.pressPosition = position;
    p.pressHit = Ref<GameObject>(hit);
    PointerEvent e = MakeEvent(id, p, hit, {0, 0});

    // Without a press handler, the nearest click handler becomes the target, so objects that only
    // handle clicks can still be clicked.
    GameObject* target = FindHandler<IPointerDownHandler>(hit);
    if (target)
        Send<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    else
        target = FindHandler<IPointerClickHandler>(hit);
    p.pressTarget = Ref<GameObject>(target);

    // Chosen by IDragHandler alone; the initialize, begin and end calls go to this same object.
    GameObject* drag = FindHandler<IDragHandler>(hit);
    p.dragTarget = Ref<GameObject>(drag);
    if (drag) {
        Send<IInitializeDragHandler>(drag, [&](IInitializeDragHandler& h) { h.OnInitializeDrag(e); });
        // A handler may clear the flag in the event to have dragging begin with the first move,
        // whatever its length.
        p.waitForThreshold = e.waitForThreshold;
    }
}

void EventSystem::Move(int id, Vector2 position) {
    auto it = _pointers.find(id);
    if (it == _pointers.end()) {
        if (id != kMousePointer) return;  // a finger we never saw go down
        it = _pointers.emplace(id, Pointer{}).first;
        // Starting at the new position makes the first delta zero instead of a jump from the
        // origin.
        it->second.position = position;
    }
    Pointer& p = it->second;
    const Vector2 delta = position - p.position;
    p.position = position;
    GameObject* hit = Raycast(position);
    if (id == kMousePointer || p.pressed) UpdateHover(id, p, hit);
    if (!p.pressed) return;
    GameObject* drag = p.dragTarget.Get();
    if (!drag) return;
    PointerEvent e = MakeEvent(id, p, hit, delta);
    if (!p.dragging) {
        const float moved = glm::length(position - p.pressPosition);
        // With the default threshold of 10, a press at (100, 100) moved to (106, 108) has gone
        // exactly 10 and begins a drag. Shorter moves still update p.position, so the first drag's
        // delta covers only the latest move; pressPosition gives the whole distance.
        if (p.waitForThreshold && moved < dragThreshold) return;
        p.dragging = true;
        p.eligibleForClick = false;
        // The event was built before the drag began, so its copy of the flag is updated too.
        e.dragging = true;
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        // What took the press (a button inside a scroll view) lets go without a click.
        if (GameObject* pressed = p.pressTarget.Get(); pressed && pressed != drag) {
            Send<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            // Forgetting the target keeps Up() from sending it a second release. When the press
            // and drag targets are the same object, it keeps the press until the real release.
            p.pressTarget.Reset();
        }
    }
    // Looked up again because the begin handlers may have destroyed the object.
    if (GameObject* d = p.dragTarget.Get()) Send<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Up(int id, Vector2 position, bool cancelled) {
    auto it = _pointers.find(id);
    if (it == _pointers.end()) return;
    // Covers the last stretch first, so a drag and the hover reach the release point before the
    // release is sent.
    if (!cancelled && it->second.position != position) Move(id, position);
    Pointer& p = it->second;
    GameObject* hit = cancelled ? nullptr : Raycast(p.position);
    if (p.pressed) {
        PointerEvent e = MakeEvent(id, p, hit, {0, 0});
        GameObject* pressed = p.pressTarget.Get();
        if (pressed) Send<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // The click handler found from the release point must be the press target itself.
        // Releasing on a button's label still clicks the button, but a press taken by an inner
        // object never clicks a clickable parent.
        if (!cancelled && p.eligibleForClick && pressed && FindHandler<IPointerClickHandler>(hit) == pressed)
            Send<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
        if (p.dragging)
            if (GameObject* d = p.dragTarget.Get())
                Send<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    // Cleared only after the handlers ran, so IsDragging() still answers true inside OnEndDrag.
    p.pressed = false;
    p.dragging = false;
    p.eligibleForClick = false;
    p.pressHit.Reset();
    p.pressTarget.Reset();
    p.dragTarget.Reset();
    // A finger that lifts is gone; the mouse stays where it is.
    if (id != kMousePointer || cancelled) {
        // Sends exit to everything still hovered. The erase comes last because p refers into the
        // map entry it removes.
        UpdateHover(id, p, nullptr);
        _pointers.erase(id);
    }
}

void EventSystem::DoScroll(Vector2 position, Vector2 delta) {
    GameObject* hit = Raycast(position);
    GameObject* target = FindHandler<IScrollHandler>(hit);
    if (!target) return;
    // A temporary pointer carries the position, so scrolling neither registers the mouse nor
    // changes its hover, and the event reports no press even while a button is held.
    Pointer p;
    p.position = position;
    PointerEvent e = MakeEvent(kMousePointer, p, hit, {0, 0});
    e.scrollDelta = delta;
    Send<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(e); });
}

}  // namespace Engine::UI
