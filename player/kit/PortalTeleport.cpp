/*
 * Sends the player to another scene: a collider tagged Player entering the trigger starts a
 * routine that fades the loading screen in, loads the destination and, if the portal survives the
 * load, fades out again. The opacity is kept in the canvas group alone, so a fade starts from
 * whatever it shows. _isLoading covers the whole trip and turns away further entries.
 */
#include "player/kit/PortalTeleport.h"

#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "frame/SceneLoader.h"

#include <algorithm>

ENGINE_REGISTER(PortalTeleport) {
    t.Field("displayName", &PortalTeleport::displayName)
        .Field("sceneToLoad", &PortalTeleport::sceneToLoad)
        .Field("loadingScreen", &PortalTeleport::loadingScreen)
        .Field("canvasGroup", &PortalTeleport::canvasGroup)
        .Field("sceneText", &PortalTeleport::sceneText)
        .Field("fadeDuration", &PortalTeleport::fadeDuration);
}

void PortalTeleport::SetOpacity(float alpha) {
    if (canvasGroup) canvasGroup->alpha = alpha;
}

float PortalTeleport::Opacity() const {
    // Without a canvas group the opacity reads 0 and setting it does nothing, so the fades merely
    // wait out their time.
    return canvasGroup ? canvasGroup->alpha : 0.0f;
}

void PortalTeleport::OnStart() {
    SetOpacity(0);
}

void PortalTeleport::OnTriggerEnter(Engine::Physics::Collider& other) {
    if (!other.GetGameObject().CompareTag("Player")) return;
    // The player's body can enter with more than one collider; one journey is enough.
    if (_isLoading) return;
    StartRoutine(LoadScene());
}

Engine::Routine PortalTeleport::LoadScene() {
    _isLoading = true;
    if (loadingScreen) loadingScreen->SetActive(true);
    if (sceneText) sceneText->SetText(displayName);
    co_await StartRoutine(FadeLoadingScreen(1, fadeDuration));

    // As the only scene: the service scene goes too and its scene's services gate brings it back.
    const std::shared_ptr<Engine::AsyncOperation> load =
        Engine::World::Current()->LoadSceneAsync(sceneToLoad, Engine::LoadSceneMode::Replace);
    // The name is captured by value and the portal not at all, because the load may destroy the
    // portal before this runs.
    load->Completed.Subscribe([name = sceneToLoad](Engine::AsyncOperation& done) {
        if (done.Succeeded())
            SceneLoader::OnSceneLoaded(name);
        else
            SceneLoader::OnSceneLoadFailed(name, done.Error());
    });
    co_await load;

    // Still here: the load failed, or this portal lives in a scene that stayed.
    co_await StartRoutine(FadeLoadingScreen(0, fadeDuration));
    _isLoading = false;
    GetGameObject().SetActive(false);
}

Engine::Routine PortalTeleport::FadeLoadingScreen(float target, float duration) {
    const float start = Opacity();
    float t = 0;
    while (t < duration) {
        // From 0.2 to 1 over 2 s, at t = 0.5 this gives 0.2 + 0.25 * 0.8 = 0.4.
        SetOpacity(start + std::clamp(t / duration, 0.0f, 1.0f) * (target - start));
        co_await Engine::NextFrame{};
        t += Engine::Time::DeltaTime();
    }
    // The loop ends without showing the end value, so it is set here; a duration of 0 jumps
    // straight to it.
    SetOpacity(target);
}
