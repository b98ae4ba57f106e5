// The text line: localized prefix and postfix, colour restored on show, blinking, timed shows that fade.
#include "ui/widgets/TextBlock.h"
#include "WidgetFixture.h"

#include "engine/ui/Text.h"

#include <cmath>

using namespace GameTest;

// Make loads a new scene on each call and points both members at it, so a test may call it again
// for another pair of keys. The text starts as "old" in the colour (0.2, 0.4, 0.6, 1), which the
// tests below expect back as the default.
class TextBlockTest : public WidgetFixture {
protected:
    void Make(const std::string& prefix, const std::string& postfix) {
        Load(R"({"objects": [{"id": "line", "name": "Line", "active": false, "behaviours": [
            {"type": "Engine::UI::Text", "text": "old", "color": [0.2, 0.4, 0.6, 1]},
            {"type": "TextBlock", "_text": "line", "_prefixLocKey": ")" +
             prefix + R"(", "_postfixLocKey": ")" + postfix + R"("}]}]})");
        block = Get<TextBlock>("Line");
        text = Get<Engine::UI::Text>("Line");
    }
    bool Shown() const { return block->GetGameObject().ActiveSelf(); }
    TextBlock* block = nullptr;
    Engine::UI::Text* text = nullptr;
};

TEST_F(TextBlockTest, PrefixAndPostfixAreLocalizedAndJoinedBySingleSpaces) {
    struct Case {
        const char* prefix;
        const char* postfix;
        const char* shown;
    };
    // An empty key adds neither a word nor a space. With "score" and no postfix, "42" becomes
    // "Score 42", with no space left at the end.
    const Case cases[] = {
        {"", "", "42"},
        {"score", "", "Score 42"},
        {"", "points", "42 points"},
        {"score", "points", "Score 42 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Make(c.prefix, c.postfix);
        block->UpdateText("42");
        EXPECT_EQ(text->text, c.shown);
        EXPECT_FALSE(Shown()) << "UpdateText does not show";
    }
}

TEST_F(TextBlockTest, ShowRestoresTheColourFoundAtTheFirstShow) {
    Make("", "");
    block->Show("one", false);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(text->text, "one");
    EXPECT_EQ(block->DefaultColor(), (Engine::Color{0.2f, 0.4f, 0.6f, 1}));
    // Stands for a colour changed between two shows. The second Show must write the remembered
    // colour back, alpha included, and not take this one as the new default.
    text->color = {1, 0, 0, 0.3f};
    block->Show("two", false);
    EXPECT_EQ(text->color, (Engine::Color{0.2f, 0.4f, 0.6f, 1})) << "the default is remembered once";
    block->Hide();
    EXPECT_FALSE(Shown());
}

TEST_F(TextBlockTest, BlinkGoesToGreenAndBackTenHalfPeriods) {
    Make("", "");
    // The same colour as in Make; the blink starts from it and must end on it.
    const Engine::Color base{0.2f, 0.4f, 0.6f, 1};
    block->Show("hit", true);
    // Each 0.4 s loop: 0.2 s still, then 0.2 s of colour change; odd loops go back.
    RunSeconds(0.1f);
    EXPECT_EQ(text->color, base) << "the first half-period is the delay";
    RunSeconds(0.32f);  // 0.42 s: the end of loop 1, just into loop 2's delay
    // The far end of the blink is green at 1 and red at 0. The tolerance allows for frames that do
    // not fall exactly on a loop's end.
    EXPECT_NEAR(text->color.g, 1.0f, 0.02f);
    EXPECT_NEAR(text->color.r, 0.0f, 0.02f);
    RunSeconds(0.4f);  // 0.82 s: loop 2 played backwards
    EXPECT_NEAR(text->color.g, base.g, 0.02f);
    // The runs add up to 259 frames, about 4.3 s.
    RunSeconds(3.5f);  // well past 10 loops (4 s)
    EXPECT_NEAR(text->color.r, base.r, 0.001f) << "an even number of loops ends on the start colour";
    EXPECT_NEAR(text->color.g, base.g, 0.001f);
    EXPECT_NEAR(text->color.b, base.b, 0.001f);
}

TEST_F(TextBlockTest, ANewShowStopsTheBlinkOfTheLastOne) {
    Make("", "");
    block->Show("hit", true);
    // At 0.4 s the colour is at or near green, so the next Show has to stop the blink and also put
    // the default colour back. The second of frames after it would let a blink still running
    // change the colour again.
    RunSeconds(0.4f);
    block->Show("calm", false);
    RunSeconds(1.0f);
    EXPECT_EQ(text->color, (Engine::Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(TextBlockTest, ATimedShowHidesOnRealTimeAndFadesOverItsSecondHalf) {
    Make("", "");
    Engine::Time::SetTimeScale(0);
    // The third argument puts the fade on real time and the fourth asks for the fade. A 2 s show
    // holds its alpha for 1 s and fades during the next.
    block->Show("paused", 2.0f, true, true);
    RunSeconds(0.9f);
    EXPECT_FLOAT_EQ(text->color.a, 1.0f) << "the fade waits for half the show time";
    RunSeconds(0.6f);  // 1.5 s: half-way through the fade
    EXPECT_GT(text->color.a, 0.05f);
    EXPECT_LT(text->color.a, 0.95f);
    EXPECT_TRUE(Shown());
    RunSeconds(0.6f);
    EXPECT_FALSE(Shown()) << "hidden after 2 s of real time while paused";
    // The alpha stays at 0 after the hide; it is the next Show that makes the text opaque.
    EXPECT_NEAR(text->color.a, 0.0f, 1e-4f);
}

TEST_F(TextBlockTest, AGameTimeFadeWaitsForThePauseToEndButTheHideDoesNot) {
    Make("", "");
    Engine::Time::SetTimeScale(0);
    block->Show("paused", 1.0f, false, true);
    RunSeconds(1.2f);
    EXPECT_FALSE(Shown());
    EXPECT_FLOAT_EQ(text->color.a, 1.0f) << "the fade runs on game time, frozen";
    Engine::Time::SetTimeScale(1);
    // The object is already hidden, yet the fade still runs once game time moves: 0.5 s of waiting
    // and 0.5 s of fading fit in these 1.2 s.
    RunSeconds(1.2f);
    EXPECT_NEAR(text->color.a, 0.0f, 1e-4f);
}

TEST_F(TextBlockTest, AShowWithoutFadeKeepsTheAlphaAndANewShowRestartsTheTimer) {
    Make("", "");
    block->Show("first", 1.0f, true, false);
    RunSeconds(0.8f);
    block->Show("second", 1.0f, true, false);
    // 1.6 s after the first Show and 0.8 s after the second, so the line is up only if the first
    // timer was dropped. The last 0.3 s take the second one to 1.1 s.
    RunSeconds(0.8f);
    EXPECT_TRUE(Shown()) << "the first timer was stopped";
    EXPECT_EQ(text->text, "second");
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);
    RunSeconds(0.3f);
    EXPECT_FALSE(Shown());
}

TEST_F(TextBlockTest, AShowAfterAFadeIsOpaqueAgain) {
    Make("", "");
    block->Show("first", 1.0f, true, true);
    // The fade began at 0.5 s, so at 0.8 s it is under way but not over.
    RunSeconds(0.8f);
    EXPECT_LT(text->color.a, 0.9f);
    block->Show("again", false);
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);
    // This runs to 1.3 s, beyond the 1 s at which the old fade would have ended.
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(text->color.a, 1.0f) << "the old fade must not go on on the new text";
}
