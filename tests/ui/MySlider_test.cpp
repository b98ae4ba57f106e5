// The fill bar: clamped fill, optional number, and the fill as the player sees it.
#include "ui/widgets/MySlider.h"
#include "WidgetFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace GameTest;

// Checks the bar both by its state and by what is drawn. Setting an amount or a text is expected
// to show the bar, so the scene starts with it hidden. Amounts go through the clamp into the fill
// image, and the pixel test then counts how much of the bar that image covers on a rasterized
// frame. The number is an optional part, which each test chooses to include or not.
class MySliderTest : public WidgetFixture {
protected:
    // `withCount` adds both the child object and the reference to it, so without it the slider has
    // no count text at all.
    void Make(bool withCount) {
        const std::string count = withCount ? R"(, {"id": "count", "name": "Count", "active": false,
            "behaviours": [{"type": "Engine::UI::Text", "text": ""}]})"
                                            : "";
        Load(R"({"objects": [{"name": "Canvas", "behaviours": [
            {"type": "Engine::UI::Canvas", "scaling": "FixedScale", "fixedScale": 1}], "children": [
            {"name": "Bar", "active": false, "behaviours": [
                {"type": "Engine::UI::RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                 "sizeDelta": [200, 40]},
                {"type": "MySlider", "_sliderFillImage": "fill")" +
             std::string(withCount ? R"(, "_countText": "count")" : "") + R"(}],
             "children": [{"id": "fill", "name": "Fill", "behaviours": [
                {"type": "Engine::UI::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Engine::UI::Image", "color": [0, 1, 0, 1], "fillMethod": "Horizontal",
                 "fillOrigin": "Left"}]})" +
             count + "]}]}]}");
        slider = Get<MySlider>("Canvas/Bar");
        fill = Get<Engine::UI::Image>("Canvas/Bar/Fill");
    }
    int GreenPixels() {
        // Runs a frame first, so that the picture shows the amount just set.
        _world->Frame();
        return _ui->Rasterize().CountNear({0, 1, 0, 1});
    }
    MySlider* slider = nullptr;
    Engine::UI::Image* fill = nullptr;
};

TEST_F(MySliderTest, SetAmountShowsTheBarAndClampsTheFill) {
    Make(false);
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {1.7f, 1.0f}, {-0.3f, 0.0f}, {0.5f, 0.5f}};
    for (const auto& [value, filled] : cases) {
        SCOPED_TRACE(value);
        // Hidden again before each amount, so the check below proves that this very call showed
        // the bar.
        slider->Hide();
        slider->SetAmount(value);
        EXPECT_TRUE(slider->GetGameObject().ActiveSelf());
        EXPECT_FLOAT_EQ(fill->FillAmount(), filled);
    }
}

TEST_F(MySliderTest, TheFillCoversThatShareOfTheBarOnScreen) {
    Make(false);
    slider->SetAmount(0.25f);
    // The canvas scale is 1, so the bar is 200 by 40 pixels, and a quarter of its width is 50.
    EXPECT_EQ(GreenPixels(), 50 * 40);
    slider->SetAmount(0.75f);
    EXPECT_EQ(GreenPixels(), 150 * 40);
    slider->Hide();
    EXPECT_EQ(GreenPixels(), 0);
}

TEST_F(MySliderTest, TheNumberShowsWithTheBarAndIsIgnoredWithoutACountText) {
    Make(true);
    slider->SetText("3/10");
    auto* count = Get<Engine::UI::Text>("Canvas/Bar/Count");
    EXPECT_EQ(count->text, "3/10");
    EXPECT_TRUE(count->GetGameObject().ActiveSelf());
    EXPECT_TRUE(slider->GetGameObject().ActiveSelf());

    // A fresh scene, whose bar is hidden again. Without a count text SetText does not even show
    // the bar.
    Make(false);
    slider->SetText("3/10");
    EXPECT_FALSE(slider->GetGameObject().ActiveSelf()) << "no count text: nothing happens";
}
