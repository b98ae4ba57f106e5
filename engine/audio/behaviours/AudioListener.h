#pragma once
// Where the player hears from: the active camera carries one. With several enabled, the one enabled last
// is heard through; disabling it hands over to the previous one.
#include "engine/core/Behaviour.h"

namespace Engine::Audio {

class AudioListener : public Behaviour {
    ENGINE_BEHAVIOUR(AudioListener, Behaviour)
public:
    /// True while the audio world hears through this listener.
    bool IsActiveListener() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine::Audio
