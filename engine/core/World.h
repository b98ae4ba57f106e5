#pragma once
// The world: loaded scenes, the frame loop and everything that runs in it.
//
// One frame, in order:
//   1. clock        advance time (scaled, unscaled, game time, real time)
//   2. async        finish operations requested in earlier frames (scene unloads and loads, web replies)
//   3. input        systems' BeforeStart hook
//   4. start        OnStart of behaviours enabled since the last start phase
//   5. physics      0..n fixed steps: OnPhysicsStep, then systems' PhysicsStep (simulate, contact callbacks)
//   6. frame        OnFrame
//   7. routines     resume timed routines whose wait is over
//   8. systems      Update hook (tweens, animation)
//   9. after-frame  OnAfterFrame
//  10. render       systems' Render hook
//  11. end of frame routines waiting for the end of the frame
//  12. destroy      deferred destruction
#include "engine/core/AsyncOperation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

/// Engine modules that take part in the frame (physics, tweens, rendering, input...).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeforeStart() {}
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void Update() {}
    virtual void Render() {}
};

struct WorldOptions {
    /// Deterministic clock: every frame lasts exactly `fixedFrameSeconds` of real and unscaled time.
    bool fixedClock = false;
    float fixedFrameSeconds = 1.0f / 60.0f;
    float physicsStepSeconds = 0.02f;
    int maxPhysicsStepsPerFrame = 8;
    /// Longest frame the real clock reports (a debugger pause must not become a giant step).
    float maxFrameSeconds = 0.1f;
    /// Seed of the world's random numbers: one seed and the same input give the same run.
    uint32_t seed = 1;
};

/// Process-wide state of the game (static events, registries) belongs to one run of a world: each piece
/// registers here how to clear itself, and the world clears all of it when it begins and when it ends (the
/// outermost world, when several exist), so nothing leaks from one run or test into the next. Returns true,
/// to initialise a static with.
bool ResetWithEachWorld(std::function<void()> reset);

enum class LoadSceneMode { Additive, Replace };

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double gameTime = 0;
    double realTime = 0;
    float fixedDeltaTime = 0.02f;
    long long frameCount = 0;
    bool inPhysicsStep = false;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world of this process (tests create one per test). Null when none exists.
    static World* Current();

    void Frame();
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    /// Runs frames until `done` holds or `maxFrames` passed; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

    TimeState& Time() { return _time; }
    const WorldOptions& Options() const { return _options; }
    /// The world's random numbers, seeded from the options; everything random in a run draws from here.
    std::mt19937& Random() { return _random; }

    // Scenes.
    /// Names the scene files that may be loaded (the build's scene list); the first is opened at start-up.
    void SetSceneList(std::vector<std::string> names);
    const std::vector<std::string>& SceneList() const { return _sceneList; }
    /// An empty scene, loaded at once (for code-built scenes and tests).
    Scene* CreateScene(std::string name);
    Scene* ActiveScene() const { return _activeScene; }
    bool SetActiveScene(Scene* scene);
    /// The newest loaded scene of that name that is not unloading.
    Scene* FindScene(std::string_view name) const;
    bool IsSceneLoaded(std::string_view name) const { return FindScene(name) != nullptr; }
    std::vector<Scene*> Scenes() const;
    /// Objects marked to survive scene changes live here.
    Scene* PersistentScene();
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    /// Loads `name` additively in place of `old` (null: beside the loaded scenes). The file is read and
    /// checked first; only a good one unloads `old` (with its callbacks) and creates the new scene, which
    /// becomes the active scene if `old` was. A missing or broken file leaves `old` loaded and active as it
    /// was, and the operation fails.
    std::shared_ptr<AsyncOperation> SwapSceneAsync(Scene* old, std::string name);
    /// Builds a scene from JSON text at once (tests and tools). Null and one error line on failure.
    Scene* LoadSceneFromText(std::string name, const std::string& json, const std::string& fileForErrors);

    // Objects. Destruction happens at the end of the frame (or after the delay, in game time); from the
    // request on, the object's subtree (or the behaviour) gets no further ticks or routine resumes.
    void Destroy(GameObject* object, float delaySeconds = 0);
    void Destroy(Behaviour* behaviour, float delaySeconds = 0);
    void DontDestroyOnLoad(GameObject* object);
    /// Clones a template or a live object; without a parent the clone joins the active scene. Null (with an
    /// error logged) for a tree nested deeper than kMaxObjectDepth (engine/core/DataText.h).
    GameObject* Instantiate(const Template& source, GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                            GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& source, GameObject* parent = nullptr);

    /// First active and enabled behaviour of type T in any loaded scene, in scene and hierarchy order.
    template <class T>
    T* FindFirst() const {
        for (Scene* s : Scenes())
            for (size_t i = 0; i < s->RootCount(); ++i)
                for (T* t : s->Root(i)->GetBehavioursInChildren<T>(false))
                    if (t->IsActiveAndEnabled()) return t;
        return nullptr;
    }

    // Systems.
    template <class T, class... A>
    T& AddSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        _systems.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : _systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    /// Runs `fn` in the async phase of the next frame (completions of engine operations).
    void Post(std::function<void()> fn);
    /// Where worker threads hand results to the main thread. Hold the shared pointer, not the world: once the
    /// world is gone, posts are dropped.
    class ThreadInbox {
    public:
        /// `fn` runs on the main thread, in the async phase of a later frame (never, if the world is gone).
        void Post(std::function<void()> fn);

    private:
        friend class World;
        std::mutex _mutex;
        std::vector<std::function<void()>> _items;
        bool _closed = false;
    };
    std::shared_ptr<ThreadInbox> Inbox() const { return _inbox; }

    /// Tree of every loaded scene: names, flags, behaviours and their authored fields.
    std::string DumpTree(bool withFields = true) const;

    // Used by GameObject, Behaviour and routines.
    void OnBehaviourLive(Behaviour& b);
    void OnBehaviourUnlive(Behaviour& b);
    void AddRoutine(std::shared_ptr<RoutineState> state);
    Scene* SceneForNewObject();

private:
    void RunAsyncPhase();
    void RunStartPhase();
    void RunTicks(Tick tick);
    void RunRoutines(bool endOfFrame);
    void RunDestroyPhase();
    void DestroyNow(GameObject* object);
    void DestroyNow(Behaviour* behaviour);
    void Halt(Behaviour& behaviour);
    void Unhalt(Behaviour& behaviour);
    void AddTicks(Behaviour& b);
    void RemoveTicks(Behaviour& b);
    void CompactTicks(int tick);
    void ExecuteLoad(const std::string& name, LoadSceneMode mode, AsyncOperation& op);
    /// The checked objects of a listed scene file, inert (no callbacks ran); false with the reason.
    bool ReadSceneFile(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots,
                       std::string& reason);
    bool ParseScene(const std::string& text, const std::string& fileForErrors,
                    std::vector<std::unique_ptr<GameObject>>& roots);
    Scene* AddScene(std::string name, std::vector<std::unique_ptr<GameObject>> roots, bool makeActive);
    void ExecuteUnload(Scene* scene);
    void EnterScene(Scene& scene);
    void AdvanceClock();

    WorldOptions _options;
    std::mt19937 _random;
    World* _previous = nullptr;  // current again when this one ends
    TimeState _time;
    double _clockStart = 0;
    double _lastClock = 0;
    double _physicsAccumulator = 0;

    std::vector<std::string> _sceneList;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _persistent;
    Scene* _activeScene = nullptr;
    int _nextSceneHandle = 1;

    std::vector<Behaviour*> _ticks[TickCount];
    size_t _tickHoles[TickCount] = {0, 0, 0};
    int _tickDepth[TickCount] = {0, 0, 0};
    std::unordered_map<const TypeInfo*, unsigned> _unusedTicksByType;

    std::vector<Ref<Behaviour>> _startQueue;
    std::vector<std::shared_ptr<RoutineState>> _routines;

    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Behaviour> behaviour;
        double atGameTime = 0;
    };
    std::vector<PendingDestroy> _destroyNow;
    std::vector<PendingDestroy> _destroyLater;
    std::vector<Ref<Behaviour>> _halted;  // until the end of the frame: those that survive tick again

    struct Posted {
        long long frame;
        std::function<void()> fn;
    };
    std::deque<Posted> _posted;
    std::shared_ptr<ThreadInbox> _inbox = std::make_shared<ThreadInbox>();

    std::vector<std::unique_ptr<WorldSystem>> _systems;
};

/// Shorthands for game code.
inline void Destroy(GameObject* object, float delay = 0) {
    World::Current()->Destroy(object, delay);
}
inline void Destroy(Behaviour* behaviour, float delay = 0) {
    World::Current()->Destroy(behaviour, delay);
}

}  // namespace Engine
