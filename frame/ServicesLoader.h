#pragma once
// Present in every gameplay scene: makes sure the service scene is loaded and opens the services gate.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <string>

class ServicesLoader : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(ServicesLoader, Engine::Behaviour)
public:
    /// The most recently created loader (the current gameplay scene's).
    static inline Engine::Ref<ServicesLoader> Instance;

    bool IsServicesReady() const { return _isServicesReady; }
    /// Raised once, when the gate opens.
    Engine::Event<> ServicesReadyEvent;

    void OnCreate() override;
    void OnDestroy() override;
    void OnSceneLoaded(const std::string& sceneName);

private:
    bool _isServicesReady = false;
};
