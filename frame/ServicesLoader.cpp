/*
 * Requests the service scene on creation and opens the gate at once or when its load is reported.
 */
#include "frame/ServicesLoader.h"

#include "engine/core/ReflectImpl.h"
#include "frame/SceneLoader.h"

ENGINE_REGISTER(ServicesLoader) {}

void ServicesLoader::OnCreate() {
    Instance = this;
    // Subscribed before the request, so the completion cannot be missed. If the scene is already
    // loaded, the flag alone tells.
    SceneLoader::SceneLoadedEvent.Subscribe<&ServicesLoader::OnSceneLoaded>(this);
    _isServicesReady = SceneLoader::LoadServiceScene();
}

void ServicesLoader::OnDestroy() {
    SceneLoader::SceneLoadedEvent.Unsubscribe<&ServicesLoader::OnSceneLoaded>(this);
}

void ServicesLoader::OnSceneLoaded(const std::string& sceneName) {
    if (sceneName != SceneLoader::ServiceSceneName) return;
    _isServicesReady = true;
    if (ServicesReadyEvent.HasSubscribers()) ServicesReadyEvent.Raise();
}
