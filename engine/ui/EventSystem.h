#pragma once
// Pointer input for the interface: the mouse and every finger of a touch screen, each its own pointer.
//
// The window layer (and tests) inject events; they queue up and run in the world's input phase, in order:
// hit-testing front to back, enter/exit, press, release, click (press and release on the same object), and
// drags that begin once a pressed pointer moved `dragThreshold` pixels. When a drag begins on something
// other than what took the press (a scroll view under a button), the press is released without a click.
//
//     ui.Events().PointerDown(0, {400, 300});   // finger 0
//     ui.Events().PointerUp(0, {400, 300});
//     world.Frame();                            // the button under (400, 300) is clicked
#include "engine/ui/PointerEvents.h"

#include <map>
#include <vector>

namespace Engine::UI {

class UiSystem;

class EventSystem {
public:
    explicit EventSystem(UiSystem& ui);

    /// How far (pixels) a pressed pointer moves before a drag begins.
    float dragThreshold = 10;

    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    /// The pointer went away without a release (a touch the system took over): no click.
    void PointerCancel(int pointerId);
    /// Mouse wheel at `position`; `delta` in wheel steps, +y away from the player.
    void Scroll(Vector2 position, Vector2 delta);

    /// Runs the queued events now (the interface system does this in the input phase of every frame).
    void Process();
    size_t PendingCount() const { return _queue.size(); }

    /// The front-most pointer target at a screen position, or null.
    GameObject* Raycast(Vector2 position) const;
    bool IsOverInterface(Vector2 position) const { return Raycast(position) != nullptr; }
    /// True while the pointer is held down and its press landed on the interface (so game controls
    /// under it leave it alone).
    bool IsPointerCaptured(int pointerId) const;
    bool IsDragging(int pointerId) const;
    /// Pointers currently known (held fingers, the mouse once it moved).
    size_t PointerCount() const { return _pointers.size(); }

private:
    enum class Kind { Down, Move, Up, Cancel, Scroll };
    struct Pending {
        Kind kind;
        int pointer;
        Vector2 position;
        Vector2 delta;
    };
    struct Pointer {
        Vector2 position{0, 0};
        Vector2 pressPosition{0, 0};
        bool pressed = false;
        bool dragging = false;
        bool eligibleForClick = false;
        bool waitForThreshold = true;
        Ref<GameObject> pressHit;
        Ref<GameObject> pressTarget;  // receives release and click
        Ref<GameObject> dragTarget;
        std::vector<Ref<GameObject>> hovered;  // the object under the pointer, then its parents
    };

    void Down(int id, Vector2 position);
    void Move(int id, Vector2 position);
    void Up(int id, Vector2 position, bool cancelled);
    void DoScroll(Vector2 position, Vector2 delta);
    void UpdateHover(int id, Pointer& p, GameObject* hit);
    PointerEvent MakeEvent(int id, const Pointer& p, GameObject* hit, Vector2 delta) const;

    UiSystem& _ui;
    std::vector<Pending> _queue;
    std::map<int, Pointer> _pointers;
};

}  // namespace Engine::UI
