#pragma once
// A camera that never rests: its field of view breathes in and out and its rotation shakes, forever.
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

#include <cstdint>

namespace Engine::Render {
class SceneCamera;
}

class CameraShake : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(CameraShake, Engine::Behaviour)
public:
    void OnStart() override;

private:
    float _duration = 1;
    float _strength = 1;
    int32_t _vibrato = 10;
    float _randomness = 90;
    bool _fadeOut = true;
    Engine::Tween::ShakeMode _shakeRandomnessMode = Engine::Tween::ShakeMode::Full;
    Engine::Ref<Engine::Render::SceneCamera> _camera;
    float _fovDuration = 1;
    float _fovDisplace = 0;
};
