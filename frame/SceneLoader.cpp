/*
 * Starts asynchronous scene loads and turns each completion into a success or failure event. A
 * request first passes its guards, then its operation is kept in a weak pointer that blocks an
 * overlapping request of the same kind, and Report attaches the handler that ends in OnSceneLoaded
 * or OnSceneLoadFailed. Service and gameplay loads are tracked apart, so neither blocks the other.
 */
#include "frame/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

using Engine::World;

namespace {

// The constant exists for its initializer, which registers the reset; the events are static and
// would otherwise keep subscribers from a previous world.
[[maybe_unused]] const bool kEventsResetWithEachWorld = Engine::ResetWithEachWorld([] {
    SceneLoader::SceneLoadedEvent.Clear();
    SceneLoader::SceneLoadFailedEvent.Clear();
});

// Weak, so tracking a load does not prolong it; an expired pointer reads as finished.
std::weak_ptr<Engine::AsyncOperation> gLatestLoad;
// The operations in flight: a second request while one runs would double the scene.
std::weak_ptr<Engine::AsyncOperation> gServiceLoad;
std::weak_ptr<Engine::AsyncOperation> gGameplayLoad;

bool InFlight(const std::weak_ptr<Engine::AsyncOperation>& load) {
    const auto op = load.lock();
    return op && !op->IsDone();
}

// The handler runs after the request has returned, so it captures its own copy of the name.
void Report(const std::shared_ptr<Engine::AsyncOperation>& op, const std::string& sceneName) {
    gLatestLoad = op;
    op->Completed.Subscribe([sceneName](Engine::AsyncOperation& done) {
        if (done.Succeeded())
            SceneLoader::OnSceneLoaded(sceneName);
        else
            SceneLoader::OnSceneLoadFailed(sceneName, done.Error());
    });
}

}  // namespace

float SceneLoader::LoadProgress() {
    const auto op = gLatestLoad.lock();
    return op ? op->Progress() : 1.0f;
}

bool SceneLoader::LoadServiceScene() {
    World* world = World::Current();
    if (world->IsSceneLoaded(ServiceSceneName)) return true;
    // Already on its way: its completion opens this gate too.
    if (InFlight(gServiceLoad)) return false;
    auto op = world->LoadSceneAsync(ServiceSceneName, Engine::LoadSceneMode::Additive);
    gServiceLoad = op;
    Report(op, ServiceSceneName);
    return false;
}

bool SceneLoader::LoadScene(const std::string& sceneName, bool forceReload) {
    World* world = World::Current();
    Engine::Scene* active = world->ActiveScene();
    // Asking for the active scene again is a no-op unless forced, which is how ReloadActiveScene
    // gets past this check.
    if (active && active->Name() == sceneName && !forceReload) return false;
    if (InFlight(gGameplayLoad)) {
        Engine::Log::Info("Scene \"{}\" not loaded: another scene change is still under way", sceneName);
        return false;
    }
    // The old gameplay scene goes only once the new file is known to be good; the service scene never goes.
    Engine::Scene* old = active && active->Name() != ServiceSceneName ? active : nullptr;
    auto op = world->SwapSceneAsync(old, sceneName);
    gGameplayLoad = op;
    Report(op, sceneName);
    return true;
}

bool SceneLoader::ReloadActiveScene() {
    Engine::Scene* active = World::Current()->ActiveScene();
    return active && LoadScene(active->Name(), true);
}

void SceneLoader::OnSceneLoaded(const std::string& sceneName) {
    World* world = World::Current();
    // Activated before the event, so subscribers already see the new scene as active. The service
    // scene is never activated here, because LoadScene replaces whichever gameplay scene is
    // active.
    if (sceneName != ServiceSceneName) world->SetActiveScene(world->FindScene(sceneName));
    if (SceneLoadedEvent.HasSubscribers()) SceneLoadedEvent.Raise(sceneName);
}

void SceneLoader::OnSceneLoadFailed(const std::string& sceneName, const std::string& reason) {
    const Engine::Scene* active = World::Current()->ActiveScene();
    Engine::Log::Error("Scene \"{}\" did not load ({}); the game stays in \"{}\"", sceneName, reason,
                       active ? active->Name() : std::string("no scene"));
    if (SceneLoadFailedEvent.HasSubscribers()) SceneLoadFailedEvent.Raise(sceneName);
}
