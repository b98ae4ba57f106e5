#pragma once
// The event bus: named game events exchanged by scene objects that know nothing of each other.
#include "engine/core/Behaviour.h"
#include "engine/core/CallbackList.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Event.h"

#include <any>
#include <string>
#include <vector>

namespace MyEventSystem {

/// An event's identity: two assets with equal ids are the same event.
class EventInfo : public Engine::DataAsset {
    ENGINE_DATA_ASSET(EventInfo, Engine::DataAsset)
public:
    const std::string& Id() const { return _id; }

private:
    std::string _id;
};

class EventManager {
public:
    static inline Engine::Event<const EventInfo*, const std::any&> GlobalSendEvent;

    static void SendEvent(const EventInfo* eventInfo, const std::any& payload);
    static void SendEvent(const EventInfo* eventInfo) { SendEvent(eventInfo, std::any()); }
};

/// Raises its event when a scene callback calls Send.
class EventSender : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(EventSender, Engine::Behaviour)
public:
    void Send(std::any payload) { EventManager::SendEvent(_eventInfo, payload); }
    void Send() { EventManager::SendEvent(_eventInfo); }

private:
    EventInfo* _eventInfo = nullptr;
};

/// One reaction of a receiver: an event and the callbacks it runs with the payload.
struct EventActionInfo {
    ENGINE_RECORD(EventActionInfo)
public:
    bool CompareId(const std::string& id) const { return _eventInfo && _eventInfo->Id() == id; }
    void DoAction(const std::any& payload) const { _action.Invoke(payload); }

    EventInfo* _eventInfo = nullptr;
    Engine::CallbackList<std::any> _action;
};

/// Reacts to events while enabled, in the order receivers were enabled.
class EventReceiver : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(EventReceiver, Engine::Behaviour)
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnEventReceived(const EventInfo* eventInfo, const std::any& payload);

    std::vector<EventActionInfo> _actionInfos;
};

}  // namespace MyEventSystem
