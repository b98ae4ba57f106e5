#pragma once
// Fades the scene's sun and ambient light to new strengths (story moments: dusk, a blackout).
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine::Render {
class Light;
}

class LightingSceneManager : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(LightingSceneManager, Engine::Behaviour)
public:
    static inline Engine::Ref<LightingSceneManager> Instance;

    void OnCreate() override { Instance = this; }
    /// Tweens the sun to `lightValue` and the ambient light to `ambientValue` together over `animDuration`
    /// seconds; a fade still running is dropped where it is.
    void LightAnimation(float lightValue, float ambientValue, float animDuration);
    const Engine::Tween::Timeline& SceneColorAnimSequence() const { return _sceneColorAnimSequence; }

private:
    Engine::Ref<Engine::Render::Light> _sceneLight;
    Engine::Tween::Timeline _sceneColorAnimSequence;
};
