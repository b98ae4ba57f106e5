// The notification line: texts of game events shown for a while of real time; other payloads logged.
#include "WidgetFixture.h"
#include "ui/widgets/GameEventNotificationUI.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "frame/events/EventInfo.h"
#include "ui/widgets/TextBlock.h"

#include <algorithm>

using namespace GameTest;
using MyEventSystem::EventInfo;
using MyEventSystem::EventManager;

// Follows a notification from the event to the screen. In the first fixture an event asset is sent
// through the event manager, a receiver on the same object passes the payload to the notification,
// and that shows its text line for two seconds while fading it. The second fixture calls the
// handler directly and judges the line by its rendered pixels. Several tests stop game time,
// because both the show time and the fade must go on in real time.
class NotificationTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Written before the scene loads, since the receiver in the scene refers to this file by
        // its path.
        _assets.Write("events/Notice.asset.json", R"({"type": "MyEventSystem::EventInfo", "_id": "Notice"})");
        Load(R"({"objects": [{"id": "hud", "name": "Hud", "behaviours": [
            {"type": "GameEventNotificationUI", "id": "note", "_textBlock": "line", "_showTime": 2, "_isBlink": true},
            {"type": "MyEventSystem::EventReceiver", "_actionInfos": [{"_eventInfo": "events/Notice.asset.json",
                "_action": [{"target": "note", "method": "HandleGameEvent"}]}]}],
            "children": [{"id": "line", "name": "Line", "active": false, "behaviours": [
                {"type": "Engine::UI::Text", "text": ""}, {"type": "TextBlock", "_text": "line"}]}]}]})");
        // The tests send this pointer, so the load has to give the same event object that the
        // receiver in the scene listens to.
        notice = Engine::Assets::Load<EventInfo>("events/Notice.asset.json");
        ASSERT_NE(notice, nullptr);
        line = Object("Hud/Line");
        text = Get<Engine::UI::Text>("Hud/Line");
    }
    const EventInfo* notice = nullptr;
    Engine::GameObject* line = nullptr;
    Engine::UI::Text* text = nullptr;
};

TEST_F(NotificationTest, ATextEventShowsWhilePausedAndHidesAndFadesOnRealTime) {
    Engine::Time::SetTimeScale(0);
    EventManager::SendEvent(notice, std::string("Wave 2"));
    EXPECT_TRUE(line->ActiveSelf());
    EXPECT_EQ(text->text, "Wave 2");
    // 1.5 seconds is inside the show time of 2, and the 0.6 below brings the total to 2.1, just
    // past it.
    RunSeconds(1.5f);
    EXPECT_LT(text->color.a, 0.95f) << "the fade (on when the line blinks) runs on real time";
    EXPECT_TRUE(line->ActiveSelf());
    RunSeconds(0.6f);
    EXPECT_FALSE(line->ActiveSelf());
    EXPECT_NEAR(text->color.a, 0.0f, 1e-4f);
}

TEST_F(NotificationTest, ASecondEventRestartsTheShowTime) {
    EventManager::SendEvent(notice, std::string("first"));
    RunSeconds(1.5f);
    EventManager::SendEvent(notice, std::string("second"));
    // The first show had already faded for 1.5 seconds. Without a reset the second text would
    // start nearly invisible.
    EXPECT_FLOAT_EQ(text->color.a, 1.0f) << "a new show starts opaque";
    // Now 3 seconds after the first event but only 1.5 after the second. A first timer left
    // running would have hidden the line half a second after the second event.
    RunSeconds(1.5f);
    EXPECT_TRUE(line->ActiveSelf()) << "the first show's time is over, the second's is not";
    EXPECT_EQ(text->text, "second");
    RunSeconds(0.6f);
    EXPECT_FALSE(line->ActiveSelf());
}

TEST_F(NotificationTest, ANonTextPayloadLogsOneErrorAndShowsNothing) {
    struct Case {
        std::any payload;
        const char* logged;
    };
    // The payload is written at the end of the message: nothing for an empty one, "5" for the
    // number and "True" with a capital for the bool.
    const Case cases[] = {
        {std::any(), "Game notification event payload is not string. Payload: "},
        {std::any(5), "Game notification event payload is not string. Payload: 5"},
        {std::any(true), "Game notification event payload is not string. Payload: True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // A new capture for each case, so the count of one error covers this event alone.
        Engine::Log::Capture log;
        EventManager::SendEvent(notice, c.payload);
        ASSERT_EQ(log.Count(Engine::Log::Level::Error), 1u);
        EXPECT_EQ(log.Lines()[0].text, c.logged);
        EXPECT_FALSE(line->ActiveSelf());
    }
}

TEST_F(NotificationTest, DisablingTheNotificationHidesItsLine) {
    EventManager::SendEvent(notice, std::string("Boss"));
    ASSERT_TRUE(line->ActiveSelf());
    // No frame runs before the check, so the line has to go within the disabling itself and not
    // when its time is over.
    Get<GameEventNotificationUI>("Hud")->SetEnabled(false);
    EXPECT_FALSE(line->ActiveSelf());
}

class NotificationOnScreenTest : public WidgetFixture {
protected:
    // Needs no event asset or receiver, because the test calls the handler itself. The canvas and
    // the large white text are there to give the rasterizer something bright to draw.
    void SetUp() override {
        WidgetFixture::SetUp();
        Load(R"({"objects": [{"name": "Canvas", "behaviours": [
            {"type": "Engine::UI::Canvas", "scaling": "FixedScale", "fixedScale": 1}], "children": [
            {"name": "Hud", "behaviours": [{"type": "GameEventNotificationUI", "_textBlock": "line",
                "_showTime": 2, "_isBlink": true}], "children": [
                {"id": "line", "name": "Line", "active": false, "behaviours": [
                    {"type": "Engine::UI::RectTransform", "sizeDelta": [380, 80]},
                    {"type": "Engine::UI::Text", "text": "", "fontSize": 40, "color": [1, 1, 1, 1]},
                    {"type": "TextBlock", "_text": "line"}]}]}]}]})");
        note = Get<GameEventNotificationUI>("Canvas/Hud");
    }
    // The brightest pixel of the frame (the text is white on black).
    float Brightest() {
        // Green alone is enough to measure, since a white text has equal channels. As the text
        // fades over black, this value falls with its alpha.
        const Engine::UI::RasterImage image = _ui->Rasterize();
        float best = 0;
        for (const auto& p : image.pixels)
            best = std::max(best, p.g);
        return best;
    }
    GameEventNotificationUI* note = nullptr;
};

TEST_F(NotificationOnScreenTest, TheLineIsDrawnThenFadesOnScreenWhilePausedThenGoes) {
    Engine::Time::SetTimeScale(0);
    note->HandleGameEvent(std::string("Wave 2"));
    _world->Frame();
    EXPECT_GT(Brightest(), 0.9f);
    RunSeconds(1.5f);  // fade half-way: alpha near 0.25
    // The bounds of 0.1 and 0.4 leave room around 0.25, but exclude both a full and a vanished
    // text.
    const float mid = Brightest();
    EXPECT_GT(mid, 0.1f);
    EXPECT_LT(mid, 0.4f);
    RunSeconds(0.6f);
    // Exactly 0, with no tolerance: after 2.1 seconds the line is no longer drawn at all.
    EXPECT_EQ(Brightest(), 0.0f);
}
