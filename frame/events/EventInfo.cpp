/*
 * Carries events from senders to receivers through one global event. Send passes the asset and
 * payload to EventManager, which raises GlobalSendEvent; each enabled receiver then compares ids
 * and runs its matching actions. Receivers subscribe in OnEnable and unsubscribe in OnDisable, so
 * a disabled one does not react.
 */
#include "frame/events/EventInfo.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"

using namespace MyEventSystem;

ENGINE_REGISTER(MyEventSystem::EventInfo) {
    t.Field("_id", &EventInfo::_id);
}
ENGINE_REGISTER(MyEventSystem::EventSender) {
    t.Field("_eventInfo", &EventSender::_eventInfo);
    // An entry without an argument sends no payload.
    t.Method("Send", static_cast<void (EventSender::*)(std::any)>(&EventSender::Send));
}
ENGINE_REGISTER(MyEventSystem::EventActionInfo) {
    t.Field("_eventInfo", &EventActionInfo::_eventInfo).Field("_action", &EventActionInfo::_action);
}
ENGINE_REGISTER(MyEventSystem::EventReceiver) {
    t.Field("_actionInfos", &EventReceiver::_actionInfos);
}

namespace {
// The global event is static and outlives a world, so its subscribers are dropped at each reset.
[[maybe_unused]] const bool kEventResetsWithEachWorld =
    Engine::ResetWithEachWorld([] { MyEventSystem::EventManager::GlobalSendEvent.Clear(); });
}  // namespace

namespace MyEventSystem {

void EventManager::SendEvent(const EventInfo* eventInfo, const std::any& payload) {
    if (GlobalSendEvent.HasSubscribers()) GlobalSendEvent.Raise(eventInfo, payload);
}

void EventReceiver::OnEnable() {
    EventManager::GlobalSendEvent.Subscribe<&EventReceiver::OnEventReceived>(this);
}
void EventReceiver::OnDisable() {
    EventManager::GlobalSendEvent.Unsubscribe<&EventReceiver::OnEventReceived>(this);
}

void EventReceiver::OnEventReceived(const EventInfo* eventInfo, const std::any& payload) {
    // A sender with no event assigned still raises the bus with null, which matches nothing.
    if (!eventInfo) return;
    std::vector<const EventActionInfo*> selected;
    for (const EventActionInfo& a : _actionInfos)
        if (a.CompareId(eventInfo->Id())) selected.push_back(&a);
    // Copies: a callback may change this receiver's list.
    std::vector<EventActionInfo> actions;
    for (const EventActionInfo* a : selected)
        actions.push_back(*a);
    // Matching entries run in list order, and the set is fixed beforehand: an entry added by a
    // callback waits for the next event.
    for (const EventActionInfo& a : actions)
        a.DoAction(payload);
}

}  // namespace MyEventSystem
