// The discrete multiplier slider: the pointer follows the amount, each slot's value is reported once.
#include "ui/widgets/DiscreteSlider.h"
#include "WidgetFixture.h"

#include "engine/ui/RectTransform.h"

#include <vector>

using namespace GameTest;

// Drives the slider by amounts from 0 to 1 and watches two results: the x of the pointer along the
// slots holder, and the values sent through the change event, which the fixture collects in a
// list. The pointer moves smoothly with the amount, while a value is reported only when the slot
// under it changes. The scene must be built before any amount is set, since that is where the
// listener is attached.
class DiscreteSliderTest : public WidgetFixture {
protected:
    // With an empty `slots` the field is left out of the scene and the slider's own row applies,
    // which the tests below show to be 2, 3, 5, 3, 2. Passing "[]" is different: it writes a row
    // without slots.
    void Make(float holderWidth, const std::string& slots = "") {
        Load(R"({"objects": [{"name": "Canvas", "behaviours": [
            {"type": "Engine::UI::Canvas", "scaling": "FixedScale", "fixedScale": 1}], "children": [
            {"name": "Slider", "behaviours": [{"type": "DiscreteSlider", "_slotsHolder": "slots",
                "_pointer": "pointer")" +
             (slots.empty() ? "" : R"(, "SlotValues": )" + slots) + R"(}], "children": [
                {"id": "slots", "name": "Slots", "behaviours": [{"type": "Engine::UI::RectTransform",
                    "sizeDelta": [)" +
             std::to_string(holderWidth) + R"(, 40]}]},
                {"id": "pointer", "name": "Pointer", "behaviours": [{"type": "Engine::UI::RectTransform",
                    "anchoredPosition": [-30, 12], "sizeDelta": [10, 10]}]}]}]}]})");
        slider = Get<DiscreteSlider>("Canvas/Slider");
        pointer = Get<Engine::UI::RectTransform>("Canvas/Slider/Pointer");
        slider->ValueChangedEvent.Subscribe([this](float v) { reported.push_back(v); });
    }
    DiscreteSlider* slider = nullptr;
    Engine::UI::RectTransform* pointer = nullptr;
    std::vector<float> reported;
};

TEST_F(DiscreteSliderTest, FiveSlotsOverFiveHundredReportEachValueOncePerCrossing) {
    Make(500);
    // Pointer x = 500 * amount; slots of 100 start at 0, 100, 200, 300, 400.
    for (float amount = 0; amount <= 1.0001f; amount += 0.01f)
        slider->SetSliderAmount(amount);
    // About a hundred calls give five reports, so repeated amounts inside one slot stay silent.
    EXPECT_EQ(reported, (std::vector<float>{2, 3, 5, 3, 2}));
    EXPECT_EQ(slider->LastSlotIndex(), 4);
}

TEST_F(DiscreteSliderTest, ThePointerMovesAlongTheHolderAndKeepsItsHeight) {
    Make(500);
    // 0.999 gives 499.5, which shows that the pointer is not snapped to slot borders or whole
    // units.
    const std::pair<float, float> cases[] = {{0, 0}, {0.25f, 125}, {0.999f, 499.5f}, {1, 500}};
    for (const auto& [amount, x] : cases) {
        SCOPED_TRACE(amount);
        slider->SetSliderAmount(amount);
        EXPECT_FLOAT_EQ(pointer->AnchoredPosition().x, x);
        EXPECT_FLOAT_EQ(pointer->AnchoredPosition().y, 12);
    }
}

TEST_F(DiscreteSliderTest, SlotBordersAndOutOfRangeAmounts) {
    Make(500);
    struct Case {
        float amount;
        int index;
    };
    // Back and forth over borders; beyond the ends clamps to the end slots.
    const Case cases[] = {{0.199f, 0}, {0.2f, 1}, {0.399f, 1}, {0.4f, 2}, {0.39f, 1},
                          {-0.5f, 0},  {1.5f, 4}, {0.85f, 4},  {0.79f, 3}};
    std::vector<float> expected;
    // No slot has index -1, so the very first amount counts as a change and its value is expected
    // too.
    int last = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        slider->SetSliderAmount(c.amount);
        EXPECT_EQ(slider->LastSlotIndex(), c.index);
        // Slots are compared, not values: the step from -0.5 to 1.5 goes from slot 0 to slot 4,
        // both worth 2, and 2 is expected again. The whole list is 2, 3, 5, 3, 2, 2, 3.
        if (c.index != last) expected.push_back(static_cast<float>(std::vector<int>{2, 3, 5, 3, 2}[c.index]));
        last = c.index;
    }
    EXPECT_EQ(reported, expected);
}

TEST_F(DiscreteSliderTest, TheRowIsMeasuredOnceAndSlotsComeFromTheData) {
    // Three slots of 100 units: amount 0.5 puts the pointer at 150, inside slot 1, whose value is
    // 4.
    Make(300, "[1, 4, 9]");
    slider->SetSliderAmount(0.5f);
    EXPECT_EQ(reported, (std::vector<float>{4}));
    // The row is widened after the first use. If the width were read again, amount 1 would put the
    // pointer at 900.
    Get<Engine::UI::RectTransform>("Canvas/Slider/Slots")->SetSizeDelta({900, 40});
    slider->SetSliderAmount(1);
    EXPECT_FLOAT_EQ(pointer->AnchoredPosition().x, 300) << "the width read at the first use holds";
    EXPECT_EQ(reported, (std::vector<float>{4, 9}));
}

TEST_F(DiscreteSliderTest, ARowNarrowerThanItsSlotCountStaysOnTheFirstSlot) {
    Make(4);  // slots of 0.8 truncate to 0
    slider->SetSliderAmount(0.1f);
    slider->SetSliderAmount(1);
    // Both amounts stay on slot 0, so the second one has nothing new to report.
    EXPECT_EQ(reported, (std::vector<float>{2}));
    // The list belongs to the fixture and outlives the scene, so it is emptied before the next one
    // is loaded.
    reported.clear();
    Make(500, "[]");
    slider->SetSliderAmount(0.5f);
    EXPECT_TRUE(reported.empty()) << "no slots: nothing to report";
    EXPECT_FLOAT_EQ(pointer->AnchoredPosition().x, 250) << "the pointer still moves";
}
