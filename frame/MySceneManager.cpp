/*
 * Calls OnServicesReady at once when the loader is already ready, and otherwise subscribes it to
 * the loader's event. Without a loader it logs an error and the panel is not requested.
 */
#include "frame/MySceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "frame/ServicesLoader.h"

ENGINE_REGISTER(MySceneManager) {}

void MySceneManager::OnStart() {
    ServicesLoader* loader = ServicesLoader::Instance.Get();
    if (!loader) {
        Engine::Log::Error("Scene manager on \"{}\" found no ServicesLoader in its scene",
                           GetGameObject().Name());
        return;
    }
    if (loader->IsServicesReady())
        OnServicesReady();
    else
        loader->ServicesReadyEvent.Subscribe<&MySceneManager::OnServicesReady>(this);
}
