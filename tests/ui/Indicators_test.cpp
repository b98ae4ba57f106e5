// The battle panel's counters: the score counting up to each new target, the level line, the experience
// bars with their level-up popup, and the needle.
#include "WidgetFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/ExpManager.h"
#include "frame/PlayerData.h"
#include "frame/ScoreCounter.h"
#include "ui/indicators/ExpIndicator.h"
#include "ui/indicators/LevelIndicator.h"
#include "ui/indicators/NeedleIndicator.h"
#include "ui/indicators/ScoreIndicator.h"

#include <glm/gtx/quaternion.hpp>

#include <string>

using namespace GameTest;

namespace {

// Plays the battle panel's counters through whole scenes: game data changes by an event or a
// setter, frames run, and the texts, fills and rotations are read back. The score and experience
// tests depend on time, so they check a moment on the way as well as the end, while the level line
// and the needle are checked right after each change. The helper here turns a counter's text into
// a number and gives -1 for an empty text, so that a label not yet written cannot pass for 0.
int Shown(const Engine::UI::Text* text) {
    return text->text.empty() ? -1 : std::stoi(text->text);
}

}  // namespace

class IndicatorsTest : public WidgetFixture {};

TEST_F(IndicatorsTest, ARestartedScoreCountGoesOnFromTheLastTargetNotFromTheNumberShown) {
    // The delay of 100 seconds is far longer than the test, so the periodic reading stays out of
    // it and only the two kills start a count.
    Load(R"({"objects": [
        {"name": "Score", "behaviours": [{"type": "ScoreCounter", "_scoreGainPerKill": 10}]},
        {"name": "Indicator", "behaviours": [{"type": "ScoreIndicator", "_updateDelaySec": 100, "_countText": "count"}],
         "children": [{"name": "Count", "behaviours": [{"type": "Engine::UI::Text", "id": "count"}]}]}]})");
    auto* counter = Get<ScoreCounter>("Score");
    auto* indicator = Get<ScoreIndicator>("Indicator");
    auto* count = Get<Engine::UI::Text>("Indicator/Count");
    _world->RunFrames(2);
    EXPECT_EQ(count->text, "0");

    // The counter is told of the kill before the indicator, so the new score of 10 is already
    // there when the indicator handles the same event.
    counter->HandleNextbotKilledEvent({});
    indicator->HandleNextbotKilledEvent({});
    RunSeconds(0.2f);
    // Taken in the middle of the count from 0 to 10. The bounds below make sure that it differs
    // from both ends, otherwise the restart check would prove nothing.
    const int halfway = Shown(count);
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 10) << "still counting";

    counter->HandleNextbotKilledEvent({});
    indicator->HandleNextbotKilledEvent({});
    _world->Frame();
    // One frame after the second kill the number is already 10 or more, although less than 10 was
    // shown just before. The count therefore runs from 10 to 20.
    EXPECT_GE(Shown(count), 10) << "the new count starts at the last target, 10, not at " << halfway;
    // The last count is the target, so it reads 20 at once while the text is still on its way.
    EXPECT_EQ(indicator->LastCount(), 20);
    RunSeconds(0.6f);
    EXPECT_EQ(count->text, "20");
}

TEST_F(IndicatorsTest, TheScoreIsReadAgainEveryDelayWithoutAKill) {
    Load(R"({"objects": [
        {"name": "Score", "behaviours": [{"type": "ScoreCounter", "_scoreGainPerSec": 4}]},
        {"name": "Indicator", "behaviours": [{"type": "ScoreIndicator", "_updateDelaySec": 1, "_countText": "count"}],
         "children": [{"name": "Count", "behaviours": [{"type": "Engine::UI::Text", "id": "count"}]}]}]})");
    auto* indicator = Get<ScoreIndicator>("Indicator");
    RunSeconds(0.5f);
    // Half a second is before the first reading is due, so the 2 points gained so far are not
    // seen.
    EXPECT_EQ(indicator->LastCount(), 0);
    RunSeconds(0.6f);
    // The reading comes shortly after one second, when the score is slightly above 4, and rounding
    // up makes it 5. Rounding down or to the nearest would give 4.
    EXPECT_EQ(indicator->LastCount(), 5) << "4 points a second, rounded up after a little over a second";
}

TEST_F(IndicatorsTest, TheLevelLineShowsTheNextLevelNumberAndTheBarTheProgress) {
    // The level is set before the scene loads, so the first text already comes from it: stored
    // level 2 is shown as 3.
    PlayerData::SetExpLevel(2);
    Load(R"({"objects": [
        {"name": "Level", "behaviours": [{"type": "LevelIndicator", "_levelText": "text", "_expSlider": "bar"}],
         "children": [{"name": "Text", "behaviours": [{"type": "Engine::UI::Text", "id": "text"}]},
                      {"name": "Bar", "behaviours": [{"type": "MySlider", "id": "bar", "_sliderFillImage": "fill"}],
                       "children": [{"name": "Fill", "behaviours": [
                         {"type": "Engine::UI::Image", "id": "fill", "fillMethod": "Horizontal"}]}]}]}]})");
    auto* text = Get<Engine::UI::Text>("Level/Text");
    auto* fill = Get<Engine::UI::Image>("Level/Bar/Fill");
    EXPECT_EQ(text->text, "关卡3");
    PlayerData::SetExperience(700);  // of 1400 at level 2
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.5f);
    // Level 2 takes 1400 of the 1680, and the remaining 280 count against the 1600 of the next
    // level, so the bar falls back from 0.5 to 0.175 while the number goes up.
    PlayerData::SetExperience(1400 + 280);  // a level up with 280 of 1600 left over
    EXPECT_EQ(text->text, "关卡4");
    EXPECT_FLOAT_EQ(fill->FillAmount(), 280.0f / 1600.0f);
}

TEST_F(IndicatorsTest, ExperienceJumpsOneBarFollowsWithTheOtherAndALevelUpPopsUpForTwoSeconds) {
    // Each experience event adds 500 and the first level needs 1000, so the first event fills half
    // a bar and the second one levels up.
    Load(R"({"objects": [
        {"id": "exp", "name": "Exp", "behaviours": [{"type": "ExpManager", "expPerEnemy": 500}]},
        {"name": "Hud", "behaviours": [{"type": "ExpIndicator", "expManager": "exp", "levelText": "level",
          "levelUpLevelText": "popupLevel", "expBarImg": "now", "expBarFinalImg": "final", "levelUpObj": "popup"}],
         "children": [{"name": "Level", "behaviours": [{"type": "Engine::UI::Text", "id": "level"}]},
                      {"name": "Now", "behaviours": [{"type": "Engine::UI::Image", "id": "now", "fillMethod": "Horizontal"}]},
                      {"name": "Final", "behaviours": [{"type": "Engine::UI::Image", "id": "final", "fillMethod": "Horizontal"}]},
                      {"id": "popup", "name": "Popup", "children": [
                        {"name": "Level", "behaviours": [{"type": "Engine::UI::Text", "id": "popupLevel"}]}]}]}]})");
    auto* exp = Get<ExpManager>("Exp");
    auto* now = Get<Engine::UI::Image>("Hud/Now");
    auto* final = Get<Engine::UI::Image>("Hud/Final");
    Engine::GameObject* popup = Object("Hud/Popup");
    EXPECT_FALSE(popup->ActiveSelf()) << "hidden when the panel shows";
    _world->RunFrames(2);
    EXPECT_EQ(Get<Engine::UI::Text>("Hud/Level")->text, "0");
    EXPECT_FLOAT_EQ(now->FillAmount(), 0.0f);

    exp->HandleExpChanged();  // 500 of 1000
    // Checked without a frame in between: this bar jumps within the event itself.
    EXPECT_FLOAT_EQ(now->FillAmount(), 0.5f);
    _world->RunFrames(20);
    // The lower bound shows that the second bar has set off, the upper one that it has not jumped
    // like the first.
    EXPECT_GT(final->FillAmount(), 0.05f);
    EXPECT_LT(final->FillAmount(), 0.5f) << "follows over a second";
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(final->FillAmount(), 0.5f);

    exp->HandleExpChanged();  // 1000: level 1
    EXPECT_TRUE(popup->ActiveSelf());
    EXPECT_EQ(Get<Engine::UI::Text>("Hud/Popup/Level")->text, "1");
    EXPECT_EQ(Get<Engine::UI::Text>("Hud/Level")->text, "1");
    // The checks at 1.9 and 2.1 seconds close in on the popup's two seconds from both sides.
    RunSeconds(1.9f);
    EXPECT_TRUE(popup->ActiveSelf());
    RunSeconds(0.2f);
    EXPECT_FALSE(popup->ActiveSelf());
}

TEST_F(IndicatorsTest, TheNeedleTurnsBetweenItsAnglesByTheClampedAmount) {
    // The gauge starts inactive, so the first amount also has to switch it on.
    Load(R"({"objects": [{"name": "Gauge", "active": false, "behaviours": [
        {"type": "NeedleIndicator", "_needleTransform": "needle", "_minAngle": [0, 0, 80], "_maxAngle": [0, 0, -80]}],
        "children": [{"name": "Needle", "behaviours": [{"type": "Engine::UI::RectTransform", "id": "needle"}]}]}]})");
    auto* gauge = Get<NeedleIndicator>("Gauge");
    Engine::GameObject* needle = Object("Gauge/Needle");
    // The angle runs evenly from 80 at amount 0 to -80 at amount 1, so 0.5 points straight up at
    // 0. Amounts of 2 and -1 end at the same angles as 1 and 0.
    const std::pair<float, float> cases[] = {
        {0.0f, 80.0f}, {0.5f, 0.0f}, {1.0f, -80.0f}, {2.0f, -80.0f}, {-1.0f, 80.0f}};
    for (const auto& [amount, degrees] : cases) {
        SCOPED_TRACE(amount);
        gauge->SetAmount(amount);
        EXPECT_TRUE(gauge->GetGameObject().ActiveSelf());
        // Turns the up vector by the needle's rotation and measures where it points. A turn of 80
        // degrees about z gives (-sin 80, cos 80), which the arctangent below brings back to 80.
        // Comparing directions avoids Euler angles, where -80 may also be read as 280.
        const Engine::Vector3 forward = needle->GetTransform().Rotation() * Engine::Vector3{0, 1, 0};
        EXPECT_NEAR(glm::degrees(std::atan2(-forward.x, forward.y)), degrees, 0.5f);
    }
    gauge->Hide();
    EXPECT_FALSE(gauge->GetGameObject().ActiveSelf());
}
