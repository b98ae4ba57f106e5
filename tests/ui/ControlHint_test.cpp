// The control hint: the label up to its divider, then the localized key name, on every enable.
#include "WidgetFixture.h"
#include "ui/widgets/DesktopControlsInfoTextElement.h"

#include "engine/ui/Text.h"

using namespace GameTest;

// Tests the hint on two levels: first the plain cut of a label at its divider, as a table of
// strings, then the whole element in a loaded scene. There the label sits in a text component on
// the same object, and enabling the element rewrites it as the kept part plus the key name. The
// scene is built from two switches, the space and the rich label, so each test states only what it
// varies.
TEST(ControlHintCut, TheLabelIsCutAfterTheFirstCharacterOfTheLastDivider) {
    struct Case {
        const char* text;
        const char* divider;
        const char* cut;
    };
    const Case cases[] = {
        {"Jump: Space", ":", "Jump:"},
        {"Fire: LMB", ": ", "Fire:"},          // only the divider's first character stays
        {"Time: 10:30", ":", "Time: 10:"},     // the last occurrence
        {"No divider here", ":", ""},          // no divider: nothing kept
        {"Прыжок — Пробел", "—", "Прыжок —"},  // a divider of several bytes stays whole
        {"Jump: Space", "", "Jump: Space"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopControlsInfoTextElement::CutAtDivider(c.text, c.divider), c.cut) << c.text;
}

class ControlHintTest : public WidgetFixture {
protected:
    // The label starts with "old key", which no test expects to see again, so a match shows that
    // the old name was cut off and not merely left in place.
    void Make(bool addSpace, bool richText) {
        Load(std::string(R"({"objects": [{"name": "Hint", "behaviours": [
            {"type": "Engine::UI::Text", "text": "Jump: old key", "richText": )") +
             (richText ? "true" : "false") + R"(},
            {"type": "DesktopControlsInfoTextElement", "_itemName": "key_space", "_divider": ":", "_addSpace": )" +
             (addSpace ? "true" : "false") + "}]}]}");
        hint = Get<DesktopControlsInfoTextElement>("Hint");
    }
    DesktopControlsInfoTextElement* hint = nullptr;
};

TEST_F(ControlHintTest, EnablingAppendsTheLocalizedKeyAndStaysTheSameOnEveryEnable) {
    Make(true, false);
    Engine::UI::Text* text = hint->TextComponent();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Jump: Space");
    // Each round starts from the finished "Jump: Space". The enable has to cut it back to "Jump:"
    // before it appends.
    for (int i = 0; i < 3; ++i) {
        hint->SetEnabled(false);
        hint->SetEnabled(true);
    }
    EXPECT_EQ(text->text, "Jump: Space") << "the key name is never appended twice";
}

TEST_F(ControlHintTest, WithoutTheSpaceAndOnARichLabel) {
    Make(false, true);
    EXPECT_EQ(hint->TextComponent()->text, "Jump:Space");
}
