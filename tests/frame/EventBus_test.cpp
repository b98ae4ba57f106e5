// The event bus: delivery order, snapshot rules, ids as identity, payloads.
#include "GameFixture.h"
#include "engine/core/ReflectImpl.h"
#include "engine/testing/CallRecorder.h"
#include "frame/events/EventInfo.h"

#include <string>
#include <vector>

using namespace GameTest;
using namespace MyEventSystem;

namespace {

// Shared by all Probe instances, so entries from different objects land in one list whose order is
// the delivery order. It lives as long as the process, which is why SetUp and the tests clear it.
Engine::Testing::CallRecorder gLog;

class Probe : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(Probe, Engine::Behaviour)
public:
    std::string name;
    // The pointer form of any_cast gives null for another type instead of throwing. A probe named
    // A therefore logs "A:x" for the string x, "A:null" for an empty payload and "A:?" for a
    // payload of any other type.
    void Hear(std::any payload) {
        const auto* text = std::any_cast<std::string>(&payload);
        gLog.Record(name + (payload.has_value() ? (text ? ":" + *text : ":?") : ":null"));
    }
    void Second(std::any) { gLog.Record(name + ":second"); }
    // Runs as a receiver's action, so the receiver is switched off while its own delivery is still
    // in progress.
    void DisableMyReceiver(std::any) {
        gLog.Record(name + ":disabling");
        GetBehaviour<EventReceiver>()->SetEnabled(false);
    }
};

}  // namespace

// The scene JSON reaches the probe through these strings: "name" fills the field and "method"
// picks the handler. Renaming one here means changing the JSON below too.
ENGINE_REGISTER(Probe) {
    t.Field("name", &Probe::name);
    t.Method("Hear", &Probe::Hear)
        .Method("Second", &Probe::Second)
        .Method("DisableMyReceiver", &Probe::DisableMyReceiver);
}

class EventBusTest : public WorldFixture {
protected:
    // The first two assets are separate files with the same _id, so they load as different objects
    // that must still count as one event. The third differs by _id and serves as the event nobody
    // listens to.
    void SetUp() override {
        WorldFixture::SetUp();
        gLog.Clear();
        _assets.Write("ev/a.asset.json", R"({"type": "MyEventSystem::EventInfo", "_id": "Boom"})");
        _assets.Write("ev/a2.asset.json", R"({"type": "MyEventSystem::EventInfo", "_id": "Boom"})");
        _assets.Write("ev/b.asset.json", R"({"type": "MyEventSystem::EventInfo", "_id": "Other"})");
    }
    // Object id, object name and probe name are all the same text, so a log entry names the
    // receiver that ran. The actions argument is spliced in as raw JSON and must be a complete
    // array; nothing is escaped.
    static std::string Receiver(const std::string& id, const std::string& event, const std::string& actions) {
        return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "behaviours": [
            {"type": "Probe", "name": ")" +
               id + R"("},
            {"type": "MyEventSystem::EventReceiver", "_actionInfos": [{"_eventInfo": ")" +
               event + R"(", "_action": )" + actions + "}]}]}";
    }
    static std::string Hear(const std::string& id) {
        return R"([{"target": ")" + id + R"(", "method": "Hear"}])";
    }
    const EventInfo* Event(const char* path) { return Engine::Assets::Load<EventInfo>(path); }
};

TEST_F(EventBusTest, ReceiversHearInEnableOrderAndEqualIdsAreOneEvent) {
    Engine::Scene* s =
        LoadScene("S", std::string(R"({"objects": [)") + Receiver("A", "ev/a.asset.json", Hear("A")) + "," +
                           Receiver("B", "ev/a2.asset.json", Hear("B")) + "," +
                           Receiver("C", "ev/a.asset.json", Hear("C")) + "]}");
    // A and C listen to the other asset, so they hear this only if matching goes by _id and not by
    // pointer or path.
    EventManager::SendEvent(Event("ev/a2.asset.json"), std::string("x"));
    EXPECT_TRUE(gLog.Were({"A:x", "B:x", "C:x"}));

    gLog.Clear();
    auto* b = s->Find("B")->GetBehaviour<EventReceiver>();
    b->SetEnabled(false);
    b->SetEnabled(true);  // re-enabled: now last
    EventManager::SendEvent(Event("ev/a.asset.json"));
    EXPECT_TRUE(gLog.Were({"A:null", "C:null", "B:null"}));

    gLog.Clear();
    EventManager::SendEvent(Event("ev/b.asset.json"), std::string("y"));
    EXPECT_TRUE(gLog.Empty()) << "no receiver listens to Other";
}

TEST_F(EventBusTest, TwoEntriesForOneEventRunInArrayOrderAndUnsetEventNeverMatches) {
    // The middle entry has no event. If it matched, a second "A:second" would appear in the log.
    LoadScene("S", R"({"objects": [{"id": "A", "behaviours": [{"type": "Probe", "name": "A"},
        {"type": "MyEventSystem::EventReceiver", "_actionInfos": [
          {"_eventInfo": "ev/a.asset.json", "_action": [{"target": "A", "method": "Hear"}]},
          {"_action": [{"target": "A", "method": "Second"}]},
          {"_eventInfo": "ev/a.asset.json", "_action": [{"target": "A", "method": "Second"}]}]}]}]})");
    EventManager::SendEvent(Event("ev/a.asset.json"), std::string("p"));
    EXPECT_TRUE(gLog.Were({"A:p", "A:second"}));
}

TEST_F(EventBusTest, AReceiverDisabledDuringDeliveryDoesNotStopTheOthers) {
    // A is enabled first, so its receiver drops out before B has had its turn.
    LoadScene("S",
              std::string(R"({"objects": [)") +
                  Receiver("A", "ev/a.asset.json", R"([{"target": "A", "method": "DisableMyReceiver"}])") +
                  "," + Receiver("B", "ev/a.asset.json", Hear("B")) + "]}");
    EventManager::SendEvent(Event("ev/a.asset.json"));
    EXPECT_TRUE(gLog.Were({"A:disabling", "B:null"}));
    gLog.Clear();
    EventManager::SendEvent(Event("ev/a.asset.json"));
    EXPECT_TRUE(gLog.Were({"B:null"}));
}

TEST_F(EventBusTest, SenderForwardsItsEventAndAnUnloadedReceiverHearsNothing) {
    Engine::Scene* s =
        LoadScene("S", std::string(R"({"objects": [)") + Receiver("A", "ev/a.asset.json", Hear("A")) +
                           R"(, {"name": "Sender", "behaviours": [{"type": "MyEventSystem::EventSender",
                                               "_eventInfo": "ev/a.asset.json"}]}]})");
    s->Find("Sender")->GetBehaviour<EventSender>()->Send(std::string("hi"));
    EXPECT_TRUE(gLog.Were({"A:hi"}));
    // The unload completes during the next frame, and s must not be used after that. The log is
    // cleared afterwards so that only the later send counts.
    _world->UnloadSceneAsync(s);
    _world->Frame();
    gLog.Clear();
    EventManager::SendEvent(Event("ev/a.asset.json"));
    EXPECT_TRUE(gLog.Empty());
    // Silence alone could also come from a receiver that ignores the call; this shows the
    // subscription itself is gone.
    EXPECT_FALSE(EventManager::GlobalSendEvent.HasSubscribers());
}
