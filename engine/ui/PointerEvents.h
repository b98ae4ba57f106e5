#pragma once
// Pointer events and the handler interfaces behaviours implement to receive them. An event goes to the
// first object, from the one under the pointer up through its parents, that has an active and enabled
// behaviour implementing the handler; every such behaviour on that object receives it.
//
// Positions are screen pixels, origin top-left, y down.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine::UI {

/// The mouse (left button) is pointer -1; each finger on a touch screen is its own id, 0 and up.
inline constexpr int kMousePointer = -1;

struct PointerEvent {
    int pointerId = kMousePointer;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};          // since the previous event of this pointer
    Vector2 pressPosition{0, 0};  // where the press began
    Vector2 scrollDelta{0, 0};    // wheel steps (scroll events)
    Ref<GameObject> hit;          // front-most object under the pointer now
    Ref<GameObject> pressHit;     // front-most object under the pointer when it was pressed
    bool pressed = false;
    bool dragging = false;
    /// A drag-initialise handler may clear this to start dragging on the first move (sliders).
    bool waitForThreshold = true;

    bool IsMouse() const { return pointerId == kMousePointer; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEvent& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEvent& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& e) = 0;
};
/// Goes to the object that received the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& e) = 0;
};
/// Press and release on the same object, without a drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& e) = 0;
};
/// At the press, to the object that would be dragged (stop inertia, opt out of the threshold).
class IInitializeDragHandler {
public:
    virtual ~IInitializeDragHandler() = default;
    virtual void OnInitializeDrag(PointerEvent& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEvent& e) = 0;
};
/// Implementing this makes an object draggable: a press below it may turn into a drag of it.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEvent& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEvent& e) = 0;
};
/// Mouse wheel over the object.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEvent& e) = 0;
};

}  // namespace Engine::UI
