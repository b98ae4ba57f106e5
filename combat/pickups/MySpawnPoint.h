#pragma once
// A place that holds one thing at a time: occupied while its thing is there, and free again a set delay
// after it was taken, when it calls back whoever placed the thing (the weapon spawner refills it).
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

#include <functional>

class MySpawnPoint : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(MySpawnPoint, Engine::Behaviour)
public:
    using BecomeAvailableCallback = std::function<void(MySpawnPoint&)>;

    void OnCreate() override { _trns = &GetTransform(); }

    bool IsOccupied() const { return _isOccupied; }
    void Occupy(bool occupy) { _isOccupied = occupy; }
    Engine::Transform& Trns() { return _trns ? *_trns.Get() : GetTransform(); }
    /// Who to call when the point is free again, and how long after its thing was taken.
    void Init(BecomeAvailableCallback callback, float availableDelay);
    /// Its thing was taken: frees the point after the delay (scaled game time), then calls back.
    void OnBecomeAvailable();
    float AvailableDelay() const { return _availableDelay; }

private:
    Engine::Routine AvailableDelayRoutine(float delaySec);

    bool _isOccupied = false;
    Engine::Ref<Engine::Transform> _trns;
    BecomeAvailableCallback _becomeAvailableCallback;
    float _availableDelay = 60;
};
