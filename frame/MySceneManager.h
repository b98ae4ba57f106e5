#pragma once
// Base of the one scene manager every gameplay scene carries: waits for the services gate, then shows the
// scene's first panel.
#include "engine/core/Behaviour.h"

class MySceneManager : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(MySceneManager, Engine::Behaviour)
public:
    /// Scene start: subclasses extend it and call the base first.
    void OnStart() override;
    virtual void OnServicesReady() = 0;
};
