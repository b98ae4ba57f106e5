#pragma once
// Removes a spawned item a set time after the player last let go of it; never while it is held, and never
// before it was first released.
#include "engine/core/Behaviour.h"
#include "frame/IGrabNotifier.h"

class TimeDestroyer : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(TimeDestroyer, Engine::Behaviour)
public:
    void OnStart() override;
    void OnDestroy() override;

    void StartDestroyTimer();
    void StopDestroyTimer();
    bool IsTimerRunning() const { return destroyRoutine.IsRunning(); }

    float timeToDestroy = 20;
    Engine::RoutineHandle destroyRoutine;
    /// The grabbable item behaviour (it implements IGrabNotifier); another kind of behaviour is refused.
    Engine::Ref<Engine::Behaviour> wandMe;

private:
    void OnGrab(bool grabbed);
    Engine::Routine DestroyAfterDelay(float seconds);
    IGrabNotifier* Notifier() const;
};
