/*
 * Drives a slider and a scroll list with pointer events and checks values, notifications and
 * on-screen rectangles. Each fixture builds its control on a canvas in the constructor; a test
 * then adjusts settings, queues events and runs frames. Queued events take effect only when a
 * frame processes them, so where the frames fall decides what an expectation sees. Pointer
 * positions have y down on a 1080-high screen, hence the "1080 - y" form for canvas heights.
 */
#include "engine/ui/tests/UiTestKit.h"

#include <cmath>
#include <vector>

namespace Engine::UI::Testing {
namespace {

// A slider over 0..10 in whole numbers, starting at 0, with every notification collected in
// `heard`.
class SliderTest : public UiTest {
protected:
    SliderTest() {
        canvas = PixelCanvas();
        // Track from pixel x 100 to 600; the fill and the handle move in areas that span it.
        RectTransform* body = AddBox(&canvas->GetGameObject(), "Volume", {100, 100}, {500, 40});
        body->GetGameObject().AddBehaviour<Image>();
        slider = body->GetGameObject().AddBehaviour<Slider>();
        RectTransform* fillArea =
            AddRect(&body->GetGameObject(), "FillArea", {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}});
        fill = AddRect(&fillArea->GetGameObject(), "Fill", {{0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0}});
        // Takes the fill out of pointer hits, leaving presses on it to the slider's body beneath.
        fill->GetGameObject().AddBehaviour<Image>()->receivesPointers = false;
        RectTransform* handleArea =
            AddRect(&body->GetGameObject(), "HandleArea", {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}});
        // With its pivot in the middle, the 20-wide handle is centred on its anchor, so its centre
        // marks the value.
        handle =
            AddRect(&handleArea->GetGameObject(), "Handle", {{0, 0}, {0, 1}, {.5f, .5f}, {0, 0}, {20, 0}});
        handle->GetGameObject().AddBehaviour<Image>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->minValue = 0;
        slider->maxValue = 10;
        slider->wholeNumbers = true;
        // Set after the range and the rectangles, so the visuals start from the final settings,
        // and before subscribing, so `heard` starts empty.
        slider->SetValueWithoutNotify(0);
        slider->ValueChanged.Subscribe([this](float v) { heard.push_back(v); });
    }

    // Pixel position at fraction t of the track: t = 0.3 gives x = 250. The box spans canvas y
    // 100..140, so 120 is its middle.
    static Vector2 AtTrack(float t) { return {100 + 500 * t, 1080 - 120}; }

    Canvas* canvas = nullptr;
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, DraggingChangesTheValueAndNotifiesOncePerChange) {
    ui.Events().PointerDown(0, AtTrack(0));
    _world->Frame();
    EXPECT_TRUE(heard.empty());  // pressed where the value already is
    // Each move is 12.5 pixels, or 0.25 in value. Rounding to whole numbers turns 40 moves into
    // just ten changes.
    for (int step = 1; step <= 40; ++step) {
        ui.Events().PointerMove(0, AtTrack(static_cast<float>(step) / 40.0f));
        _world->Frame();
    }
    ui.Events().PointerUp(0, AtTrack(1));
    _world->Frame();
    EXPECT_EQ(heard, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(slider->Value(), 10);
    // Dragging past the end holds the maximum without more notifications.
    ui.Events().PointerDown(0, AtTrack(1.2f));
    ui.Events().PointerUp(0, AtTrack(1.2f));
    _world->Frame();
    EXPECT_EQ(heard.size(), 10u);
}

TEST_F(SliderTest, PressingTheTrackJumpsAndTheVisualsFollow) {
    ui.Events().PointerDown(0, AtTrack(0.3f));
    ui.Events().PointerUp(0, AtTrack(0.3f));
    _world->Frame();
    // 0.3 of the range 0..10 is 3. The fill then covers 0.3 * 500 = 150 pixels, and the handle's
    // centre is at 100 + 150 = 250.
    EXPECT_EQ(heard, (std::vector<float>{3}));
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.3f);
    EXPECT_FLOAT_EQ(ui.ScreenRect(*fill).width, 150);
    EXPECT_NEAR(ui.ScreenRect(*handle).Center().x, 250, 1e-3);
}

TEST_F(SliderTest, SetWithoutNotifyMovesSilentlyAndSetNotifiesOnlyOnChange) {
    slider->SetValueWithoutNotify(4);
    EXPECT_TRUE(heard.empty());
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.4f);
    // The value is already 4, so even the notifying setter stays silent.
    slider->SetValue(4);
    EXPECT_TRUE(heard.empty());
    slider->SetValue(12.4f);  // clamped
    slider->SetValue(6.6f);   // whole numbers
    // 12.4 is held to the maximum of 10, and 6.6 rounds to 7.
    EXPECT_EQ(heard, (std::vector<float>{10, 7}));
    slider->direction = SliderDirection::RightToLeft;
    // 2 is 0.2 of the range, so a fill growing from the right spans anchors 0.8 to 1.
    slider->SetValue(2);
    EXPECT_FLOAT_EQ(fill->AnchorMin().x, 0.8f);
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 1.0f);
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresThePointer) {
    // Press, drag and release are all queued while the slider is disabled, so none of them may
    // change it.
    slider->interactable = false;
    ui.Events().PointerDown(0, AtTrack(0.5f));
    ui.Events().PointerMove(0, AtTrack(0.9f));
    ui.Events().PointerUp(0, AtTrack(0.9f));
    _world->Frame();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(slider->Value(), 0);
}

// A 400x400 masked view over a vertical list 1000 high. Content position y is 0 at the top of the
// list, grows as the list moves up, and ends at 1000 - 400 = 600.
class ScrollTest : public UiTest {
protected:
    ScrollTest() {
        canvas = PixelCanvas();
        view = AddBox(&canvas->GetGameObject(), "View", {100, 100}, {400, 400});
        view->GetGameObject().AddBehaviour<RectMask>();
        view->GetGameObject().AddBehaviour<Image>();
        scroll = view->GetGameObject().AddBehaviour<ScrollRect>();
        scroll->horizontal = false;
        // A list 1000 high whose top starts at the top of the view.
        content = AddRect(&view->GetGameObject(), "Content", {{0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 1000}});
        scroll->content = content;
    }

    // Drags the finger by `dy` pixels (screen y down) in `steps` frames, then lifts it.
    void Drag(float dy, int steps) {
        // The middle of the view, canvas point (300, 300).
        const Vector2 start{300, 1080 - 300};
        ui.Events().PointerDown(0, start);
        _world->Frame();
        // One frame per move spreads the motion over time, which is what gives the list a speed to
        // glide with.
        for (int i = 1; i <= steps; ++i) {
            ui.Events().PointerMove(
                0, start + Vector2(0, dy * static_cast<float>(i) / static_cast<float>(steps)));
            _world->Frame();
        }
        // The release is only queued, so code right after Drag still sees the list as held; the
        // next frame lets it go.
        ui.Events().PointerUp(0, start + Vector2(0, dy));
    }

    Canvas* canvas = nullptr;
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, AFlickKeepsGlidingThenStops) {
    // The list follows the finger one to one inside its bounds: five moves of 40 pixels bring it
    // to 200.
    Drag(-200, 5);  // finger up: the list moves up
    const float released = scroll->ContentPosition().y;
    EXPECT_NEAR(released, 200, 1e-3);
    _world->RunFrames(5);
    EXPECT_GT(scroll->ContentPosition().y, released + 20);
    EXPECT_GT(scroll->Velocity().y, 0);
    // Long enough for both the glide and the elastic return to settle.
    _world->RunFrames(600);
    EXPECT_EQ(scroll->Velocity(), Vector2(0, 0));
    // The flick carries past the end (600 up for a 1000 list in a 400 view); elastic brings it back there.
    EXPECT_NEAR(scroll->ContentPosition().y, 600, 0.5f);
    EXPECT_NEAR(scroll->OutOfBounds().y, 0, 0.5f);
}

TEST_F(ScrollTest, PulledPastTheEndItResistsAndSpringsBack) {
    // Without a glide, only the elastic pull can move the list after the release.
    scroll->inertia = false;
    Drag(300, 6);  // finger down: the list moves down, past its top
    const float pulled = scroll->ContentPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -300);  // less than the finger moved
    // The first of these frames handles the release, and the rest bring the list back to its top.
    _world->RunFrames(60);
    EXPECT_NEAR(scroll->ContentPosition().y, 0, 0.5f);
}

TEST_F(ScrollTest, ClampedContentNeverLeavesItsBounds) {
    scroll->movement = ScrollMovement::Clamped;
    Drag(300, 6);
    EXPECT_FLOAT_EQ(scroll->ContentPosition().y, 0);
    // Far more than the 600 available, so the clamp decides where the list ends up.
    Drag(-2000, 10);
    _world->RunFrames(30);
    EXPECT_FLOAT_EQ(scroll->ContentPosition().y, 600);
}

TEST_F(ScrollTest, ANonInteractableGroupHoldsTheListStill) {
    // The group sits on the canvas object, so it has to reach the list through its ancestors.
    canvas->GetGameObject().AddBehaviour<CanvasGroup>()->interactable = false;
    Drag(-200, 5);
    // The wheel must be blocked as well as the drag.
    ui.Events().Scroll({300, 1080 - 300}, {0, -2});
    _world->RunFrames(5);
    EXPECT_EQ(scroll->ContentPosition(), Vector2(0, 0));
}

TEST_F(ScrollTest, CodeAndTheWheelMoveTheContent) {
    scroll->SetContentPosition({0, 500});
    _world->Frame();
    EXPECT_EQ(scroll->ContentPosition(), Vector2(0, 500));
    // Subscribed after the jump to 500, so only the wheel's move is counted.
    std::vector<Vector2> seen;
    scroll->Scrolled.Subscribe([&](Vector2 p) { seen.push_back(p); });
    ui.Events().Scroll({300, 1080 - 300}, {0, 2});  // two steps away from the player: show what is above
    _world->Frame();
    // Two wheel steps take 60 off 500, which is 30 units a step.
    EXPECT_EQ(scroll->ContentPosition(), Vector2(0, 440));
    ASSERT_EQ(seen.size(), 1u);
    // Horizontal moves are ignored for a vertical list.
    scroll->SetContentPosition({50, 100});
    EXPECT_EQ(scroll->ContentPosition(), Vector2(0, 100));
}

}  // namespace
}  // namespace Engine::UI::Testing
