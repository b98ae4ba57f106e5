/*
 * Runs a destroy countdown driven by the item's grab event: a grab cancels it, a release starts it
 * afresh. At most one countdown is tracked, through destroyRoutine, and every start goes through a
 * stop first.
 */
#include "frame/TimeDestroyer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"

ENGINE_REGISTER(TimeDestroyer) {
    t.Field("timeToDestroy", &TimeDestroyer::timeToDestroy).Field("wandMe", &TimeDestroyer::wandMe);
    t.Method("StartDestroyTimer", &TimeDestroyer::StartDestroyTimer)
        .Method("StopDestroyTimer", &TimeDestroyer::StopDestroyTimer);
}

IGrabNotifier* TimeDestroyer::Notifier() const {
    // The cast yields null both for an unset item and for one that does not implement the
    // interface, so callers need a single check.
    return dynamic_cast<IGrabNotifier*>(wandMe.Get());
}

void TimeDestroyer::OnStart() {
    // Having no item is accepted silently; the timer can then still be started by calling
    // StartDestroyTimer.
    if (!wandMe.Get()) return;
    IGrabNotifier* notifier = Notifier();
    if (!notifier) {
        Engine::Log::Error("TimeDestroyer on {}: its item ({}) cannot be grabbed; it will not time out",
                           GetGameObject().Name(), wandMe->GetType().name);
        return;
    }
    notifier->GrabEvent().Subscribe<&TimeDestroyer::OnGrab>(this);
}

void TimeDestroyer::OnDestroy() {
    if (IGrabNotifier* notifier = Notifier()) notifier->GrabEvent().Unsubscribe<&TimeDestroyer::OnGrab>(this);
}

void TimeDestroyer::OnGrab(bool grabbed) {
    if (grabbed)
        StopDestroyTimer();
    else
        StartDestroyTimer();
}

void TimeDestroyer::StartDestroyTimer() {
    StopDestroyTimer();  // a new release starts the full delay again
    destroyRoutine = StartRoutine(DestroyAfterDelay(timeToDestroy));
}

void TimeDestroyer::StopDestroyTimer() {
    if (destroyRoutine.IsRunning()) StopRoutine(destroyRoutine);
    // Clearing the handle drops the finished or stopped routine, so IsTimerRunning reports on the
    // next one only.
    destroyRoutine = {};
}

Engine::Routine TimeDestroyer::DestroyAfterDelay(float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    Engine::Destroy(&GetGameObject());
}
