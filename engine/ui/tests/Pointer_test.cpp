/*
 * Feeds pointer input to the UI event system and checks which object reacts: clicks, press and
 * hover states, bubbling, dragging and capture. Tests build buttons and boxes on a canvas, then
 * either Tap or send PointerDown, PointerMove and PointerUp themselves with a pointer id. Results
 * are read from click counters, control states or the event log of a probe. Pointer positions are
 * screen pixels from the top left while objects are placed from the bottom left, which is why
 * literal points are written as 1080 minus the canvas y. Frames are run between events where a
 * state or a removal has to take effect.
 */
#include "engine/core/ReflectImpl.h"
#include "engine/testing/CallRecorder.h"
#include "engine/ui/tests/UiTestKit.h"

#include <vector>

namespace Engine::UI::Testing {
namespace {

// Records the pointer events an object receives.
class Probe : public Behaviour,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler {
    ENGINE_BEHAVIOUR(Probe, Behaviour)
public:
    // Entries are the event name followed by the pointer id, so one string comparison checks kind,
    // pointer and order. The mouse shows up as -1, as in "enter-1".
    Engine::Testing::CallRecorder log;
    void OnPointerEnter(PointerEvent& e) override { log.Record("enter" + std::to_string(e.pointerId)); }
    void OnPointerExit(PointerEvent& e) override { log.Record("exit" + std::to_string(e.pointerId)); }
    void OnPointerDown(PointerEvent& e) override { log.Record("down" + std::to_string(e.pointerId)); }
    void OnPointerUp(PointerEvent& e) override { log.Record("up" + std::to_string(e.pointerId)); }
    void OnPointerClick(PointerEvent& e) override { log.Record("click" + std::to_string(e.pointerId)); }
};

// Supplies one pixel-unit canvas on the default screen, so that positions in the tests are plain
// pixels. Tests that need other sort orders add canvases of their own.
class PointerTest : public UiTest {
protected:
    PointerTest() { canvas = PixelCanvas(); }
    GameObject* Root() { return &canvas->GetGameObject(); }
    Canvas* canvas = nullptr;
};

TEST_F(PointerTest, AClickGoesToTheFrontMostButtonOnly) {
    int back = 0, front = 0;
    AddButton(Root(), "Back", {100, 100}, {200, 100}, &back);
    Button* b = AddButton(Root(), "Front", {150, 120}, {200, 100}, &front);
    // The front button's centre, canvas (250, 170), also lies inside the back one, which spans x
    // 100..300 and y 100..200. Only the stacking decides who gets the click.
    Tap(0, CentreOf(*b));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    // Where only the back one is, it gets the click.
    Tap(0, {110, 1080 - 110});
    // Canvas point (110, 110) is left of the front button, which starts at x 150.
    EXPECT_EQ(back, 1);
    EXPECT_EQ(front, 1);
    // Nowhere: nothing.
    Tap(0, {1500, 100});
    EXPECT_EQ(back + front, 2);
}

TEST_F(PointerTest, AHigherSortOrderIsInFrontWhateverTheCreationOrder) {
    int top = 0, bottom = 0;
    // The higher canvas is created first on purpose: if creation order decided, the later one
    // would win and the test would fail.
    Canvas* high = PixelCanvas("High", 5);
    AddButton(&high->GetGameObject(), "Top", {0, 0}, {300, 300}, &top);
    Canvas* low = PixelCanvas("Low", 1);
    Button* under = AddButton(&low->GetGameObject(), "Bottom", {0, 0}, {300, 300}, &bottom);
    Tap(0, CentreOf(*under));
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 0);
    EXPECT_EQ(ui.Events().Raycast(CentreOf(*under)), &high->GetGameObject().Child(0)[0]);

    // Going from 5 to 0 puts this canvas behind the one at 1. The tap must follow the new value,
    // so the order can't be fixed when a canvas is created.
    high->sortOrder = 0;
    Tap(0, CentreOf(*under));
    EXPECT_EQ(bottom, 1);
}

TEST_F(PointerTest, AClickNeedsPressAndReleaseOnTheSameButton) {
    int a = 0, b = 0;
    Button* first = AddButton(Root(), "A", {0, 0}, {100, 100}, &a);
    Button* second = AddButton(Root(), "B", {300, 0}, {100, 100}, &b);
    // The slide between the two centres is 300 pixels. With the threshold above that, the missing
    // click comes from the different release target and not from a drag cancelling the press.
    ui.Events().dragThreshold = 1000;  // sliding over is not a drag here
    ui.Events().PointerDown(0, CentreOf(*first));
    ui.Events().PointerMove(0, CentreOf(*second));
    ui.Events().PointerUp(0, CentreOf(*second));
    _world->Frame();
    EXPECT_EQ(a + b, 0);
}

// The four flags set up the front button and its group; the rest is what to expect. frontClicks
// and backClicks come from a tap where both buttons overlap, codeClick is the return value of
// Click().
struct BlockCase {
    const char* name;
    bool interactable;
    bool groupInteractable;
    bool groupBlocks;
    bool buttonEnabled;
    int frontClicks;
    int backClicks;
    bool codeClick;
};

TEST_F(PointerTest, DisabledButtonsAndGroupsDoNotClick) {
    const BlockCase cases[] = {
        {"usable", true, true, true, true, 1, 0, true},
        {"not interactable: still in front, no click", false, true, true, true, 0, 0, false},
        {"group not interactable", true, false, true, true, 0, 0, false},
        {"group lets pointers through", true, true, false, true, 0, 1, true},
        {"button behaviour disabled", true, true, true, false, 0, 0, false},
    };
    // Every case builds its own subtree under the shared canvas and deactivates it at the end, so
    // that its buttons can't take the taps of later cases.
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        int front = 0, back = 0;
        GameObject* root = GameObject::Create("Case", Root());
        // Filling the canvas makes child positions under this root equal to canvas positions, so
        // the tap at (100, 100) lands in both buttons.
        root->AddBehaviour<RectTransform>()->StretchToParent();
        AddButton(root, "Back", {0, 0}, {200, 200}, &back);
        RectTransform* panel = AddBox(root, "Panel", {0, 0}, {200, 200});
        auto* group = panel->GetGameObject().AddBehaviour<CanvasGroup>();
        group->interactable = c.groupInteractable;
        group->blocksPointers = c.groupBlocks;
        Button* button = AddButton(&panel->GetGameObject(), "Front", {0, 0}, {200, 200}, &front);
        button->interactable = c.interactable;
        button->SetEnabled(c.buttonEnabled);
        Tap(0, {100, 1080 - 100});
        EXPECT_EQ(front, c.frontClicks);
        // An unusable front button still swallows the pointer, so the back one gets nothing. Only
        // a group that doesn't block pointers lets the tap through to it.
        EXPECT_EQ(back, c.backClicks);
        // Code presses follow the same rule.
        EXPECT_EQ(button->Click(), c.codeClick);
        root->SetActive(false);
    }
}

TEST_F(PointerTest, TwoFingersPressTwoButtonsAtOnce) {
    int left = 0, right = 0;
    Button* a = AddButton(Root(), "Fire", {0, 0}, {200, 200}, &left);
    Button* b = AddButton(Root(), "Jump", {1000, 0}, {200, 200}, &right);
    // Separate pointer ids keep separate presses, so neither touch may replace or release the
    // other.
    ui.Events().PointerDown(0, CentreOf(*a));
    ui.Events().PointerDown(1, CentreOf(*b));
    _world->Frame();
    EXPECT_EQ(a->State(), ControlState::Pressed);
    EXPECT_EQ(b->State(), ControlState::Pressed);
    EXPECT_TRUE(ui.Events().IsPointerCaptured(0));
    EXPECT_TRUE(ui.Events().IsPointerCaptured(1));
    EXPECT_EQ(ui.Events().PointerCount(), 2u);

    ui.Events().PointerUp(1, CentreOf(*b));
    _world->Frame();
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);
    // Lifting finger 1 clicks and frees only its own button; finger 0 still holds the other.
    EXPECT_EQ(a->State(), ControlState::Pressed);
    EXPECT_EQ(b->State(), ControlState::Normal);

    ui.Events().PointerUp(0, CentreOf(*a));
    _world->Frame();
    EXPECT_EQ(left, 1);
    // A touch pointer is dropped once it has lifted, so the count returns to zero.
    EXPECT_EQ(ui.Events().PointerCount(), 0u);
}

TEST_F(PointerTest, EventsBubbleToTheNearestHandlerAndEnterExitFollowThePointer) {
    RectTransform* panel = AddBox(Root(), "Panel", {0, 0}, {400, 400});
    auto* probe = panel->GetGameObject().AddBehaviour<Probe>();
    // The icon handles no pointer events itself. Whatever hits it has to climb to the panel, where
    // the probe sits.
    Image* icon = AddImage(&panel->GetGameObject(), "Icon", {10, 10}, {50, 50});
    const Vector2 onIcon = CentreOf(*icon);
    ui.Events().PointerMove(kMousePointer, onIcon);  // the mouse hovers
    ui.Events().PointerDown(kMousePointer, onIcon);
    ui.Events().PointerUp(kMousePointer, onIcon);
    ui.Events().PointerMove(kMousePointer, {1500, 500});
    _world->Frame();
    // The exit comes last because the mouse stays over the panel after the release and leaves only
    // with the final move.
    EXPECT_TRUE(probe->log.Were({"enter-1", "down-1", "up-1", "click-1", "exit-1"}));

    // A finger enters when it touches and leaves when it lifts.
    probe->log.Clear();
    Tap(3, onIcon);
    EXPECT_TRUE(probe->log.Were({"enter3", "down3", "up3", "click3", "exit3"}));
}

TEST_F(PointerTest, TintStatesFollowPressAndRelease) {
    Button* button = AddButton(Root(), "Play", {0, 0}, {100, 100}, nullptr);
    Image* image = button->GetBehaviour<Image>();
    button->pressedColor = {1, 0, 0, 1};
    button->highlightedColor = {0, 1, 0, 1};
    button->disabledColor = {0, 0, 1, 1};
    const Vector2 at = CentreOf(*button);
    // Runs a frame so that the control state reaches the image, then reads the pixel at the
    // button's centre. The image is plain white, so the pixel equals the tint. Alpha is set to 1
    // to allow a direct comparison with the button's colours.
    auto shown = [&] {
        _world->Frame();
        const RgbaFloatPixel p = ui.Rasterize().At(static_cast<int>(at.x), static_cast<int>(at.y));
        return Color{p.r, p.g, p.b, 1};
    };
    EXPECT_EQ(shown(), (Color{1, 1, 1, 1}));

    ui.Events().PointerDown(0, at);
    EXPECT_EQ(shown(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(image->Tint(), button->pressedColor);
    // Sliding off while held shows it not pressed; back on, pressed again.
    ui.Events().dragThreshold = 10000;
    ui.Events().PointerMove(0, {1500, 500});
    // The finger is still down here, so the press is suspended and not ended, and moving back
    // restores it.
    EXPECT_EQ(shown(), (Color{1, 1, 1, 1}));
    ui.Events().PointerMove(0, at);
    EXPECT_EQ(shown(), (Color{1, 0, 0, 1}));
    ui.Events().PointerUp(0, at);
    EXPECT_EQ(shown(), (Color{1, 1, 1, 1}));

    // The mouse highlights while over it.
    ui.Events().PointerMove(kMousePointer, at);
    EXPECT_EQ(shown(), (Color{0, 1, 0, 1}));
    ui.Events().PointerDown(kMousePointer, at);
    // Pressed takes precedence over highlighted. After the release the mouse is still on the
    // button, so it returns to the highlight, where a finger's release went back to normal.
    EXPECT_EQ(shown(), (Color{1, 0, 0, 1}));
    ui.Events().PointerUp(kMousePointer, at);
    EXPECT_EQ(shown(), (Color{0, 1, 0, 1}));

    // Disabled by code: the next frame shows it.
    button->interactable = false;
    // No pointer event happens in between, so the state must be worked out again in the frame.
    // Disabled also wins over the hovering mouse.
    EXPECT_EQ(shown(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(button->State(), ControlState::Disabled);
}

TEST_F(PointerTest, ATapInsideAScrollViewClicksButADragScrollsWithoutClicking) {
    RectTransform* view = AddBox(Root(), "View", {100, 100}, {400, 400});
    view->GetGameObject().AddBehaviour<RectMask>();
    view->GetGameObject().AddBehaviour<Image>();
    auto* scroll = view->GetGameObject().AddBehaviour<ScrollRect>();
    scroll->horizontal = false;
    // Without limits or inertia the content moves by exactly the pointer's distance, which lets
    // the end position be checked as a number.
    scroll->movement = ScrollMovement::Unrestricted;
    scroll->inertia = false;
    RectTransform* content = AddBox(&view->GetGameObject(), "Content", {0, -600}, {400, 1000});
    scroll->content = content;
    int clicks = 0;
    // The content sits 600 below the view's bottom, so the item at 700 appears at 100 inside the
    // view, or 200 on the canvas. That puts it within the mask, where it can be tapped.
    Button* item = AddButton(&content->GetGameObject(), "Item", {50, 700}, {300, 100}, &clicks);
    const Vector2 start = CentreOf(*item);

    Tap(0, start);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scroll->ContentPosition(), Vector2(0, -600));

    // Drag 120 pixels up over a few frames.
    ui.Events().PointerDown(0, start);
    _world->Frame();
    EXPECT_EQ(item->State(), ControlState::Pressed);
    // Four steps of 30 pixels add up to 120. Smaller screen y is higher up, hence the subtraction.
    for (int i = 1; i <= 4; ++i) {
        ui.Events().PointerMove(0, start - Vector2(0, 30.0f * static_cast<float>(i)));
        _world->Frame();
    }
    EXPECT_TRUE(ui.Events().IsDragging(0));
    // Once the touch becomes a drag the button loses its press, though the finger is still down.
    // The release below therefore adds no click to the one from the tap.
    EXPECT_NE(item->State(), ControlState::Pressed);
    ui.Events().PointerUp(0, start - Vector2(0, 120));
    _world->Frame();
    EXPECT_EQ(clicks, 1);
    // Screen y down is canvas y up: the content went up by the whole drag, not just past the threshold.
    EXPECT_NEAR(scroll->ContentPosition().x, 0, 1e-4);
    EXPECT_NEAR(scroll->ContentPosition().y, -600 + 120, 1e-3);
    EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(PointerTest, ContentOutsideTheViewportCannotBeClicked) {
    RectTransform* view = AddBox(Root(), "View", {0, 0}, {200, 200});
    view->GetGameObject().AddBehaviour<RectMask>();
    int clicks = 0;
    AddButton(&view->GetGameObject(), "Hidden", {300, 0}, {100, 100}, &clicks);
    // The point lies inside the button's own rectangle, x 300..400, but outside the 200x200 mask,
    // so hit testing has to respect the clip as drawing does.
    Tap(0, {350, 1080 - 50});
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerTest, ADestroyedButtonUnderAHeldFingerIsForgotten) {
    int clicks = 0;
    Button* b = AddButton(Root(), "Gone", {0, 0}, {100, 100}, &clicks);
    const Vector2 at = CentreOf(*b);
    ui.Events().PointerDown(0, at);
    _world->Frame();
    // The button goes away while pointer 0 still holds it. The frame that follows lets the removal
    // take effect, so the release meets a press whose target no longer exists and must still clear
    // the pointer.
    Destroy(&b->GetGameObject());
    _world->Frame();
    ui.Events().PointerUp(0, at);
    _world->Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui.Events().PointerCount(), 0u);
}

}  // namespace
}  // namespace Engine::UI::Testing

// Registration stands outside the namespaces and uses the full name; it belongs with the
// ENGINE_BEHAVIOUR line in the class.
ENGINE_REGISTER(Engine::UI::Testing::Probe) {}
