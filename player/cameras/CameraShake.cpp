/*
 * Starts two endless tweens at start and then leaves them to run. One swings the camera's field of
 * view, the other shakes the rotation of this object, so the two never write the same value.
 * Without a camera only the shake runs.
 */
#include "player/cameras/CameraShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/render/behaviours/SceneCamera.h"

ENGINE_ENUM(Engine::Tween::ShakeMode, {{"Full", 0}, {"Harmonic", 1}})

ENGINE_REGISTER(CameraShake) {
    t.Field("_duration", &CameraShake::_duration)
        .Field("_strength", &CameraShake::_strength)
        .Field("_vibrato", &CameraShake::_vibrato)
        .Field("_randomness", &CameraShake::_randomness)
        .Field("_fadeOut", &CameraShake::_fadeOut)
        .Field("_shakeRandomnessMode", &CameraShake::_shakeRandomnessMode)
        .Field("_camera", &CameraShake::_camera)
        .Field("_fovDuration", &CameraShake::_fovDuration)
        .Field("_fovDisplace", &CameraShake::_fovDisplace);
}

void CameraShake::OnStart() {
    Engine::Tween::Install(*Engine::World::Current());
    if (Engine::Render::SceneCamera* camera = _camera.Get()) {
        // The lambdas outlive this method, so they hold their own reference and test it at each
        // call. Once the camera is gone the getter's 0 is never written, since the setter does
        // nothing either.
        Engine::Ref<Engine::Render::SceneCamera> cam = camera;
        // The end value is fixed here: from 60 with a displacement of 5 the view goes to 55 and
        // back, each way taking _fovDuration. The default displacement of 0 leaves it still.
        Engine::Tween::Value<float>([cam] { return cam ? cam->fieldOfView : 0.0f; },
                                    [cam](float fov) {
                                        if (cam) cam->fieldOfView = fov;
                                    },
                                    camera->fieldOfView - _fovDisplace, _fovDuration)
            .SetLoops(-1, Engine::Tween::LoopMode::Yoyo)
            .BindTo(*camera);
    }
    // The one strength is used for all three axes. Restart plays the shake anew after each
    // _duration, so with _fadeOut on it comes in pulses instead of as an even tremble.
    Engine::Tween::ShakeRotation(GetTransform(), {.duration = _duration,
                                                  .strength = Engine::Vector3(_strength),
                                                  .vibrato = static_cast<float>(_vibrato),
                                                  .randomness = _randomness,
                                                  .fadeOut = _fadeOut,
                                                  .mode = _shakeRandomnessMode})
        .SetLoops(-1, Engine::Tween::LoopMode::Restart);
}
