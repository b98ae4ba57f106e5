// The list button: the bound object reaches the click callback; selected, locked and reward looks.
#include "WidgetFixture.h"
#include "ui/widgets/SimpleListButtonUI.h"

#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

using namespace GameTest;

namespace {
// A list's own button type, as the map and item lists derive them.
class MapButtonUI : public SimpleListButtonUI {
    // Adds no behaviour of its own. The log test needs a class name that differs from the base, to
    // see that messages carry the name of the actual type.
    ENGINE_BEHAVIOUR(MapButtonUI, SimpleListButtonUI)
};
}  // namespace
// Registration lets a scene name this type as a string. The body is empty because the class has no
// fields to declare.
ENGINE_REGISTER(MapButtonUI) {}

// Builds one list item with every look as a child object, but links only the button, icon and
// label by default. A test passes the references to the other looks it needs, so the same scene
// serves for assigned and missing looks.
class ListButtonTest : public WidgetFixture {
protected:
    // `parts` is written into the button behaviour (references to the looks it has).
    void Make(const std::string& parts, const char* type = "SimpleListButtonUI") {
        // `parts` is pasted straight after the "_text" entry, so a non-empty value must begin with
        // a comma.
        Load(R"({"objects": [{"name": "Item", "behaviours": [{"type": ")" + std::string(type) +
             R"(", "_btn": "btn", "_icon": "icon", "_text": "label")" + parts + R"(}], "children": [
            {"id": "btn", "name": "Button", "behaviours": [{"type": "Engine::UI::Button"}]},
            {"id": "icon", "name": "Icon", "behaviours": [{"type": "Engine::UI::Image"}]},
            {"id": "label", "name": "Label", "behaviours": [{"type": "Engine::UI::Text", "text": "-"}]},
            {"id": "selector", "name": "Selector", "active": false},
            {"id": "locker", "name": "Locker", "active": false},
            {"id": "open", "name": "Open"},
            {"id": "reward", "name": "Reward", "active": false},
            {"id": "available", "name": "Available", "active": false}]}]})");
        // Fetched by the base type, which also finds a MapButtonUI.
        item = Get<SimpleListButtonUI>("Item");
        button = Get<Engine::UI::Button>("Item/Button");
    }
    bool Active(const char* path) const { return Object(path)->ActiveSelf(); }

    SimpleListButtonUI* item = nullptr;
    Engine::UI::Button* button = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(ListButtonTest, AClickAfterTheFirstStartHandsTheBoundObjectToTheCallback) {
    Make("");
    item->Init(std::string("Arena"),
               [&](const std::any& info) { clicks.push_back(std::any_cast<std::string>(info)); });
    // The item was bound before this frame and is bound again after it, so both orders of binding
    // and first start are covered.
    _world->Frame();  // first start: the button is listened to from now on
    ASSERT_TRUE(button->Click());
    item->Init(std::string("Dock"),
               [&](const std::any& info) { clicks.push_back(std::any_cast<std::string>(info)); });
    button->Click();
    // One entry for each click: binding again replaces the object and callback, and does not add a
    // second listener beside the first.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Arena", "Dock"}));
}

TEST_F(ListButtonTest, WithoutACallbackAClickDoesNothing) {
    Make("");
    // The object is kept even though nobody is told of clicks. The click itself still counts as
    // accepted by the button.
    item->Init(7, nullptr);
    _world->Frame();
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(std::any_cast<int>(item->InfoObject), 7);
}

TEST_F(ListButtonTest, InitSetsTheIconAndTextThatAreGiven) {
    Make("");
    Engine::UI::Sprite sprite;
    auto* icon = Get<Engine::UI::Image>("Item/Icon");
    auto* label = Get<Engine::UI::Text>("Item/Label");
    item->Init(1, "Arena", nullptr);
    EXPECT_EQ(label->text, "Arena");
    // The form that takes only a text does not touch the icon.
    EXPECT_EQ(icon->sprite, nullptr);
    item->Init(2, &sprite, nullptr);
    EXPECT_EQ(icon->sprite, &sprite);
    EXPECT_EQ(label->text, "Arena") << "no text given: the label stays";
    // The form with both a sprite and a text sets both, so a null sprite here clears the icon set
    // before.
    item->Init(3, nullptr, "Dock", nullptr);
    EXPECT_EQ(icon->sprite, nullptr);
    EXPECT_EQ(label->text, "Dock");
    // With neither given, only the bound object and the callback change, and the label keeps
    // "Dock".
    item->Init(4, nullptr);
    EXPECT_EQ(std::any_cast<int>(item->InfoObject), 4);
    EXPECT_EQ(label->text, "Dock");
}

TEST_F(ListButtonTest, LockingShowsTheLockerAndBlocksClicksUnlessTheLockIgnoresTheButton) {
    struct Case {
        bool ignoresLock;
        bool locked;
        bool clicked;
    };
    const Case cases[] = {
        {false, true, false},
        {false, false, true},
        {true, true, true},
        {true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ignores " << c.ignoresLock << " locked " << c.locked);
        Make(std::string(R"(, "_locker": "locker", "_hideOnLock": "open", "_buttonIgnoresLock": )") +
             (c.ignoresLock ? "true" : "false"));
        int count = 0;
        item->Init(0, [&](const std::any&) { ++count; });
        _world->Frame();
        // Locks first in every case. The scene starts with the locker hidden and the open look
        // shown, so an unlock that did nothing would otherwise pass unnoticed.
        item->SetLocked(true);
        item->SetLocked(c.locked);
        EXPECT_EQ(Active("Item/Locker"), c.locked);
        EXPECT_EQ(Active("Item/Open"), !c.locked);
        button->Click();
        // A locked item swallows the click unless it ignores the lock. The locker and open looks
        // follow the lock in both cases.
        EXPECT_EQ(count, c.clicked ? 1 : 0);
    }
}

TEST_F(ListButtonTest, MissingLooksAreLoggedWithTheClassAndObjectName) {
    Make("", "MapButtonUI");
    // Capture starts after the scene is built, so the lines counted below come from the four
    // setters alone.
    Engine::Log::Capture log;
    item->SetSelected(true);
    item->SetLocked(true);
    item->SetRewardedIcon(true);
    item->SetRewardAvailable(true);  // optional: no line
    const std::vector<std::string> expected = {
        "MapButtonUI Item has no selector assigned.",
        "MapButtonUI Item has no locker assigned.",
        "MapButtonUI Item has no reward assigned.",
    };
    // The sizes must match before the loop indexes the log. The lines are compared in call order,
    // and an extra line for the optional reward image would fail here.
    ASSERT_EQ(log.Lines().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(log.Lines()[i].level, Engine::Log::Level::Error);
        EXPECT_EQ(log.Lines()[i].text, expected[i]);
    }
    // SetLocked(true) was called above, yet without a locker it leaves the button usable.
    EXPECT_TRUE(button->interactable) << "a button without a locker is left alone";
}

TEST_F(ListButtonTest, SelectedRewardAndAvailableLooksFollowTheirFlags) {
    Make(R"(, "_selector": "selector", "_reward": "reward", "_rewardAvailableImg": "available")");
    Engine::Log::Capture log;
    // Pairs each look with its setter. All three objects start hidden, so true is tried first and
    // then false, and both steps are real changes.
    const std::pair<const char*, std::function<void(bool)>> looks[] = {
        {"Item/Selector", [this](bool on) { item->SetSelected(on); }},
        {"Item/Reward", [this](bool on) { item->SetRewardedIcon(on); }},
        {"Item/Available", [this](bool on) { item->SetRewardAvailable(on); }},
    };
    for (const auto& [path, set] : looks) {
        SCOPED_TRACE(path);
        set(true);
        EXPECT_TRUE(Active(path));
        set(false);
        EXPECT_FALSE(Active(path));
    }
    EXPECT_TRUE(log.Lines().empty());
    // Enable switches the object of the inner button, not the item that holds it.
    item->Enable(false);
    EXPECT_FALSE(button->GetGameObject().ActiveSelf());
    item->Enable(true);
    EXPECT_TRUE(button->GetGameObject().ActiveSelf());
}
