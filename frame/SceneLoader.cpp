#include "frame/SceneLoader.h"

#include "engine/core/World.h"

using Engine::World;

namespace {

std::weak_ptr<Engine::AsyncOperation> gLatestLoad;

void LoadAdditive(const std::string& sceneName) {
    auto op = World::Current()->LoadSceneAsync(sceneName, Engine::LoadSceneMode::Additive);
    gLatestLoad = op;
    op->Completed.Subscribe([sceneName](Engine::AsyncOperation& done) {
        if (done.Succeeded()) SceneLoader::OnSceneLoaded(sceneName);
    });
}

}  // namespace

float SceneLoader::LoadProgress() {
    const auto op = gLatestLoad.lock();
    return op ? op->Progress() : 1.0f;
}

bool SceneLoader::LoadServiceScene() {
    if (World::Current()->IsSceneLoaded(ServiceSceneName)) return true;
    LoadAdditive(ServiceSceneName);
    return false;
}

void SceneLoader::LoadScene(const std::string& sceneName, bool forceReload) {
    World* world = World::Current();
    Engine::Scene* active = world->ActiveScene();
    if (active && active->Name() == sceneName && !forceReload) return;
    // The unload is started first; neither waits for the other.
    if (active) world->UnloadSceneAsync(active);
    LoadAdditive(sceneName);
}

void SceneLoader::ReloadActiveScene() {
    Engine::Scene* active = World::Current()->ActiveScene();
    if (active) LoadScene(active->Name(), true);
}

void SceneLoader::OnSceneLoaded(const std::string& sceneName) {
    World* world = World::Current();
    if (sceneName != ServiceSceneName) world->SetActiveScene(world->FindScene(sceneName));
    if (SceneLoadedEvent.HasSubscribers()) SceneLoadedEvent.Raise(sceneName);
}
