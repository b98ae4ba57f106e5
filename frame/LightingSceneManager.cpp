/*
 * Fades the ambient intensity and the sun's intensity side by side in one tween sequence. Each
 * call stops the previous sequence and builds a new one that starts from the current values. A
 * missing light or missing settings only logs a warning, and the other part still fades.
 */
#include "frame/LightingSceneManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/behaviours/Light.h"
#include "engine/render/behaviours/RenderSettings.h"
#include "engine/render/behaviours/RenderWorld.h"

ENGINE_REGISTER(LightingSceneManager) {
    t.Field("_sceneLight", &LightingSceneManager::_sceneLight);
}

void LightingSceneManager::LightAnimation(float lightValue, float ambientValue, float animDuration) {
    namespace Tween = Engine::Tween;
    using Engine::Render::Light;
    using Engine::Render::RenderSettings;

    // Stopped first, because two running sequences would write the same intensities against each
    // other.
    _sceneColorAnimSequence.Kill();

    Engine::Render::RenderWorld* world = Engine::Render::RenderWorld::Find();
    Engine::Ref<RenderSettings> settings = world ? world->ActiveSettings() : nullptr;
    if (!settings)
        Engine::Log::Warning(
            "LightingSceneManager on '{}': no render settings, the ambient light stays as it is",
            GetGameObject().Name());
    if (!_sceneLight)
        Engine::Log::Warning("LightingSceneManager on '{}': no scene light, the sun stays as it is",
                             GetGameObject().Name());

    // Either may go with its scene mid-fade; the other part carries on.
    Engine::Ref<Light> light = _sceneLight;
    // The getter supplies the starting value, and the 0 it gives without settings goes nowhere
    // because the setter then writes nothing.
    Tween::Handle ambient =
        Tween::Value<float>([settings] { return settings ? settings->ambientIntensity : 0.0f; },
                            [settings](float value) {
                                if (settings) settings->ambientIntensity = value;
                            },
                            ambientValue, animDuration);
    Tween::Handle sun = Tween::Value<float>([light] { return light ? light->intensity : 0.0f; },
                                            [light](float value) {
                                                if (light) light->intensity = value;
                                            },
                                            lightValue, animDuration);
    // Inserting the sun at time 0 runs it alongside the ambient fade, where a second Append would
    // start it after that fade ended. The binding ties the sequence to this behaviour's lifetime.
    _sceneColorAnimSequence = Tween::Sequence().Append(ambient).Insert(0, sun).BindTo(*this);
}
