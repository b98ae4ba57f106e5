/*
 * Runs the object world frame by frame: clock, posted completions, starts, physics steps, ticks
 * and routines, then destruction. Behaviours that go live wait in a start queue, and only after
 * OnStart do they enter the tick lists. Scene loads and unloads are posted, so they take place in
 * the async phase of a later frame, never inside a tick. Destruction is likewise requested first
 * and carried out at the end of the frame. Since callbacks can destroy or add objects at almost
 * any point, loops work on snapshots, Ref handles or indices rather than on iterators into shared
 * lists.
 */
#include "engine/core/World.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/SceneFormat.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace Engine {
namespace {

World* gCurrent = nullptr;

// A steady clock never runs backwards when the system time is changed, so frame times cannot turn
// negative.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Turns a tick's index into its mask bit: 0, 1, 2 give 1, 2, 4.
constexpr unsigned Bit(int tick) {
    return 1u << tick;
}

// A function-local static, so resets can be registered while other files' statics are still being
// initialised.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

void ResetProcessState() {
    for (const auto& reset : Resets())
        reset();
}

}  // namespace

// The constant result lets a namespace-scope variable register a reset through its initialiser.
// Resets run in registration order when an outermost world begins and again when it ends.
bool ResetWithEachWorld(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

World::World(WorldOptions options) : _options(options), _random(options.seed) {
    if (gCurrent) Log::Warning("A second world was created; the newest one is current until it ends");
    _previous = gCurrent;
    // Only an outermost world resets process state; a nested one would wipe what the world beneath
    // it still uses. Current() is still null while these resets run.
    if (!_previous) ResetProcessState();
    gCurrent = this;
    _time.fixedDeltaTime = options.physicsStepSeconds;
    // Starting both clocks here makes the first frame measure the time since construction.
    _clockStart = _lastClock = SteadySeconds();
}

World::~World() {
    {
        // Closing under the lock makes later posts from other threads drop their work instead of
        // queueing it for a dying world.
        std::lock_guard lock(_inbox->_mutex);
        _inbox->_closed = true;
        _inbox->_items.clear();
    }
    // Unload everything with the usual callbacks, newest scene first, persistent objects last.
    while (!_scenes.empty()) {
        Scene* s = _scenes.back().get();
        ExecuteUnload(s);
    }
    // Roots are destroyed from the back, and the count is read anew each time because callbacks
    // may add or remove roots.
    if (_persistent) {
        while (_persistent->RootCount() > 0)
            DestroyNow(_persistent->Root(_persistent->RootCount() - 1));
        RunDestroyPhase();
        _persistent.reset();
    }
    // Routines and systems go only after the objects, whose destruction callbacks may still use
    // them.
    _routines.clear();
    // Newest first: a system may hold on to one installed before it.
    while (!_systems.empty())
        _systems.pop_back();
    if (!_previous) ResetProcessState();
    if (gCurrent == this) gCurrent = _previous;
}

World* World::Current() {
    return gCurrent;
}

// ----------------------------------------------------------------------------------------------- frame

void World::AdvanceClock() {
    float unscaled;
    if (_options.fixedClock) {
        unscaled = _options.fixedFrameSeconds;
    } else {
        const double now = SteadySeconds();
        // A long stall is cut to maxFrameSeconds: with a limit of 0.1, a 3 second pause counts as
        // 0.1. Real time is summed from the same capped value, so it falls behind the wall clock
        // too.
        unscaled = static_cast<float>(std::min<double>(now - _lastClock, _options.maxFrameSeconds));
        _lastClock = now;
    }
    _time.frameCount += 1;
    _time.unscaledDeltaTime = unscaled;
    _time.deltaTime = unscaled * _time.timeScale;
    _time.realTime += unscaled;
    _time.gameTime += _time.deltaTime;
}

// Completions come before the start phase, so objects of a scene loaded in this frame get OnStart
// and their first ticks in the same frame. Destruction comes last, so whatever was destroyed
// during the frame stays readable until its end.
void World::Frame() {
    AdvanceClock();
    RunAsyncPhase();
    for (auto& s : _systems)
        s->BeforeStart();
    RunStartPhase();

    // Collects scaled time and spends it in fixed steps. With a step of 0.02, a frame of 0.05 runs
    // two steps and carries 0.01 over; a time scale of 0 adds nothing and runs none.
    _physicsAccumulator += _time.deltaTime;
    int steps = 0;
    while (_physicsAccumulator >= _time.fixedDeltaTime && steps < _options.maxPhysicsStepsPerFrame) {
        _physicsAccumulator -= _time.fixedDeltaTime;
        ++steps;
        _time.inPhysicsStep = true;
        RunTicks(Tick::PhysicsStep);
        for (auto& s : _systems)
            s->PhysicsStep(_time.fixedDeltaTime);
        _time.inPhysicsStep = false;
    }
    // Reaching the step limit drops the remaining time. Otherwise slow steps would lengthen the
    // next frame, which would then ask for even more steps.
    if (steps == _options.maxPhysicsStepsPerFrame) _physicsAccumulator = 0;  // do not spiral

    RunTicks(Tick::Frame);
    // The mid-frame pass serves every wait except FrameEnd; the pass after rendering serves
    // FrameEnd alone.
    RunRoutines(false);
    for (auto& s : _systems)
        s->Update();
    RunTicks(Tick::AfterFrame);
    for (auto& s : _systems)
        s->Render();
    RunRoutines(true);
    RunDestroyPhase();
}

// Tests before each frame and once more after the last, so a condition that already holds runs no
// frame and maxFrames of 0 only tests it.
bool World::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame();
    }
    return done();
}

// For the world's own thread; other threads go through ThreadInbox, which locks. Work posted
// during frame 5 runs in the async phase of frame 6.
void World::Post(std::function<void()> fn) {
    _posted.push_back({_time.frameCount, std::move(fn)});
}

void World::ThreadInbox::Post(std::function<void()> fn) {
    std::lock_guard lock(_mutex);
    if (!_closed) _items.push_back(std::move(fn));
}

void World::RunAsyncPhase() {
    {
        // Work finished on other threads joins the queue now and runs in the next frame, like any completion.
        std::lock_guard lock(_inbox->_mutex);
        // Stamped with the current frame, these fail the `frame < frameCount` test below until the
        // next frame. Stamps never decrease along the queue, so looking at its front is enough.
        for (auto& fn : _inbox->_items)
            _posted.push_back({_time.frameCount, std::move(fn)});
        _inbox->_items.clear();
    }
    // Only what was posted in earlier frames; what these completions post waits for the next frame.
    while (!_posted.empty() && _posted.front().frame < _time.frameCount) {
        // Moved out and popped before the call, because the function may post again and change the
        // queue. The inbox lock is already released, so it may post there too.
        auto fn = std::move(_posted.front().fn);
        _posted.pop_front();
        fn();
    }
}

void World::RunStartPhase() {
    // The queue is taken whole: behaviours that go live during these OnStart calls wait for the
    // next frame's start phase.
    std::vector<Ref<Behaviour>> queue = std::move(_startQueue);
    _startQueue.clear();
    for (Ref<Behaviour>& ref : queue) {
        Behaviour* b = ref.Get();
        if (!b) continue;
        // Cleared before the checks, so a behaviour skipped here can be queued again by
        // OnBehaviourLive or Unhalt.
        b->_startQueued = false;
        if (b->_destroyRequested || b->_halted) continue;  // goes at the end of the frame
        if (!b->_live || b->_started) continue;            // requeued when enabled again
        b->_started = true;
        b->OnStart();
        // OnStart may have freed or disabled the behaviour, so both are checked before it joins
        // the tick lists.
        if (ref && b->_live) AddTicks(*b);
    }
}

// Calls one tick on each listed behaviour, in the order they were added. It goes by index because
// callbacks can append to the list and move its storage; removals only null a slot, so positions
// hold during the loop.
void World::RunTicks(Tick tick) {
    const int k = static_cast<int>(tick);
    auto& list = _ticks[k];
    // Removals only leave holes; closing them here, once per phase, keeps tearing down a large scene linear.
    if (_tickDepth[k] == 0 && _tickHoles[k] > 0) CompactTicks(k);
    const size_t count = list.size();  // added during the loop: from the next frame on
    // While the depth is above zero no compaction happens; a nested run that closed holes would
    // shift entries under the outer loop's index.
    ++_tickDepth[k];
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i];
        if (!b) continue;
        switch (tick) {
            case Tick::Frame:
                b->OnFrame();
                break;
            case Tick::AfterFrame:
                b->OnAfterFrame();
                break;
            case Tick::PhysicsStep:
                b->OnPhysicsStep();
                break;
        }
        // A set bit marks this tick as unused by the behaviour. It is noted for the whole type, so
        // AddTicks leaves later instances out, and this instance gives up its slot.
        if (b->_unusedTicks & Bit(k)) {
            _unusedTicksByType[&b->GetType()] |= Bit(k);
            if (b->_tickSlot[k] >= 0) {
                list[static_cast<size_t>(b->_tickSlot[k])] = nullptr;
                b->_tickSlot[k] = -1;
                ++_tickHoles[k];
            }
        }
    }
    --_tickDepth[k];
}

// Closes the holes in place, keeping the order, and rewrites each moved behaviour's slot number.
// [A, null, B] becomes [A, B], with B's slot going from 2 to 1.
void World::CompactTicks(int k) {
    auto& list = _ticks[k];
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        list[i]->_tickSlot[k] = static_cast<int>(out);
        list[out++] = list[i];
    }
    list.resize(out);
    _tickHoles[k] = 0;
}

// Safe to repeat: a list that already holds the behaviour is passed over. A halted one is refused,
// and Unhalt adds it back if it survives the frame.
void World::AddTicks(Behaviour& b) {
    if (b._halted) return;
    unsigned unused = b._unusedTicks;
    if (auto it = _unusedTicksByType.find(&b.GetType()); it != _unusedTicksByType.end()) unused |= it->second;
    for (int k = 0; k < TickCount; ++k) {
        if ((unused & Bit(k)) || b._tickSlot[k] >= 0) continue;
        b._tickSlot[k] = static_cast<int>(_ticks[k].size());
        _ticks[k].push_back(&b);
    }
}

// The slot number gives the entry directly, so removal needs no search. The list keeps its size
// until CompactTicks runs.
void World::RemoveTicks(Behaviour& b) {
    for (int k = 0; k < TickCount; ++k) {
        if (b._tickSlot[k] < 0) continue;
        _ticks[k][static_cast<size_t>(b._tickSlot[k])] = nullptr;
        b._tickSlot[k] = -1;
        ++_tickHoles[k];
    }
}

// A behaviour that has started goes straight back to ticking, since OnStart runs once; the others
// are queued for it. OnEnable comes last because it may disable the behaviour again and needs the
// lists already in order.
void World::OnBehaviourLive(Behaviour& b) {
    b._live = true;
    if (b._started)
        AddTicks(b);
    else if (!b._startQueued) {
        // Disabling does not take the entry out of the queue, so this flag keeps a disable and
        // re-enable before the start phase from queueing it twice.
        b._startQueued = true;
        _startQueue.emplace_back(&b);
    }
    b.OnEnable();
}

void World::OnBehaviourUnlive(Behaviour& b) {
    b._live = false;
    RemoveTicks(b);
    b.OnDisable();
}

// -------------------------------------------------------------------------------------------- routines

void World::AddRoutine(std::shared_ptr<RoutineState> state) {
    _routines.push_back(std::move(state));
}

void World::RunRoutines(bool endOfFrame) {
    // The copy keeps each routine state alive and lets a resumed routine start others; those are
    // first looked at in the next pass.
    const std::vector<std::shared_ptr<RoutineState>> snapshot = _routines;
    for (const auto& r : snapshot) {
        if (r->finished || r->running) continue;
        if (r->owner && r->owner->_halted) continue;  // ended with its behaviour at the end of the frame
        bool ready = false;
        // Decides by the kind of wait whether the routine may go on. Frame-based waits compare
        // with `>`, so a wait begun in frame 5 is ready in frame 6 at the earliest, even if its
        // predicate already holds.
        std::visit(
            [&](auto& w) {
                using W = std::decay_t<decltype(w)>;
                if constexpr (std::is_same_v<W, RoutineWait::FrameEnd>) {
                    ready = endOfFrame;
                } else if (endOfFrame) {
                    ready = false;
                } else if constexpr (std::is_same_v<W, RoutineWait::GameTime>) {
                    ready = _time.gameTime >= w.until;
                } else if constexpr (std::is_same_v<W, RoutineWait::RealTime>) {
                    ready = _time.realTime >= w.until;
                } else if constexpr (std::is_same_v<W, RoutineWait::Predicate>) {
                    ready = _time.frameCount > w.sinceFrame && (!w.fn || w.fn());
                } else if constexpr (std::is_same_v<W, RoutineWait::Frame>) {
                    ready = _time.frameCount > w.sinceFrame;
                } else if constexpr (std::is_same_v<W, RoutineWait::Other>) {
                    auto other = w.routine.lock();
                    // A routine that no longer exists counts as finished, so waiting on it cannot
                    // block for good.
                    ready = !other || other->finished;
                } else if constexpr (std::is_same_v<W, RoutineWait::Async>) {
                    ready = !w.op || w.op->IsDone();
                } else {
                    ready = false;
                }
            },
            r->wait.what);
        // Checked again because evaluating a predicate can itself have ended this routine.
        if (ready && !r->finished) r->Resume();
    }
    // Erased only after the pass; finished routines are skipped until then.
    std::erase_if(_routines, [](const auto& r) { return r->finished; });
}

// ------------------------------------------------------------------------------------------- destroy

void World::Destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    if (delaySeconds > 0) {
        // The due time is in scaled game time, so the delay stands still while time is paused.
        // Nothing is halted until it has passed.
        _destroyLater.push_back({Ref<GameObject>(object), {}, _time.gameTime + delaySeconds});
        return;
    }
    // Present until the end of the frame, but nothing in its subtree ticks, starts or resumes any more.
    auto halt = [&](auto& self, GameObject* o) -> void {
        for (auto& b : o->_behaviours)
            Halt(*b);
        for (auto& c : o->_children)
            self(self, c.get());
    };
    halt(halt, object);
    // Held by Ref, so a second request for the same object finds it gone and does nothing.
    _destroyNow.push_back({Ref<GameObject>(object), {}, 0});
}

// Stops ticks at once and notes the behaviour, so that RunDestroyPhase can release it should it
// outlive the frame.
void World::Halt(Behaviour& b) {
    b._halted = true;
    RemoveTicks(b);
    _halted.emplace_back(&b);
}

// Restores what the halt suppressed, without OnEnable, since the behaviour was never disabled. One
// that has not started may need queueing again, because the start phase drops halted entries.
void World::Unhalt(Behaviour& b) {
    b._halted = false;
    if (!b._live) return;
    if (b._started) {
        AddTicks(b);
    } else if (!b._startQueued) {
        b._startQueued = true;
        _startQueue.emplace_back(&b);
    }
}

void World::Destroy(Behaviour* behaviour, float delaySeconds) {
    if (!behaviour) return;
    if (delaySeconds > 0) {
        _destroyLater.push_back({{}, Ref<Behaviour>(behaviour), _time.gameTime + delaySeconds});
        return;
    }
    // Present until the end of the frame, but it gets no further ticks, start or routine resumes.
    behaviour->_destroyRequested = true;
    Halt(*behaviour);
    _destroyNow.push_back({{}, Ref<Behaviour>(behaviour), 0});
}

// Moves delayed requests that have come due into the immediate list, then works that list off.
// ExecuteUnload calls this too, so an unload also carries out requests pending elsewhere.
void World::RunDestroyPhase() {
    for (auto it = _destroyLater.begin(); it != _destroyLater.end();) {
        if (_time.gameTime >= it->atGameTime) {
            _destroyNow.push_back(*it);
            it = _destroyLater.erase(it);
        } else {
            ++it;
        }
    }
    // Destruction callbacks may destroy more: keep going until nothing is left.
    while (!_destroyNow.empty()) {
        // Each batch is moved out first, so requests made by callbacks land in a fresh list and
        // form the next batch.
        std::vector<PendingDestroy> batch = std::move(_destroyNow);
        _destroyNow.clear();
        for (PendingDestroy& p : batch) {
            if (GameObject* o = p.object.Get()) DestroyNow(o);
            if (Behaviour* b = p.behaviour.Get()) DestroyNow(b);
        }
    }
    // What was moved out of a destroyed subtree before the end of the frame lives on, and ticks again.
    for (Ref<Behaviour>& ref : std::exchange(_halted, {}))
        if (Behaviour* b = ref.Get()) Unhalt(*b);
}

// Order matters: OnDisable, then the end of its routines, then OnDestroy, and only then the
// release. OnDestroy goes only to behaviours that were created, so an inert one is freed silently.
void World::DestroyNow(Behaviour* b) {
    Ref<Behaviour> ref(b);
    b->_destroyRequested = true;
    if (b->_live) OnBehaviourUnlive(*b);
    b->StopAllRoutines();
    if (b->_created && ref) b->OnDestroy();
    if (!ref) return;
    // Needed again because a callback may have put the behaviour back on the tick lists, which
    // hold plain pointers.
    RemoveTicks(*b);
    GameObject& owner = *b->_owner;
    for (auto it = owner._behaviours.begin(); it != owner._behaviours.end(); ++it)
        if (it->get() == b) {
            // Taken out of the owner's list before it is deleted, so its destructor runs with the
            // list already consistent.
            std::unique_ptr<Behaviour> dying = std::move(*it);
            owner._behaviours.erase(it);
            dying.reset();
            return;
        }
}

void World::DestroyNow(GameObject* object) {
    Ref<GameObject> ref(object);
    // Disable callbacks for the subtree, then destruction callbacks, then free.
    object->_destroyRequested = true;
    // Disables the entire subtree before any OnDestroy runs, so no destruction callback meets a
    // sibling that is still live.
    object->UpdateActiveInHierarchy(false);
    if (!ref) return;
    std::vector<GameObject*> subtree;
    auto collect = [&](auto& self, GameObject* o) -> void {
        subtree.push_back(o);
        for (auto& c : o->_children)
            self(self, c.get());
    };
    collect(collect, object);
    // Collected as Refs after the disable callbacks, parents before children; an OnDestroy below
    // may free others in this list.
    std::vector<Ref<Behaviour>> behaviours;
    for (GameObject* o : subtree)
        for (auto& b : o->_behaviours)
            behaviours.emplace_back(b.get());
    for (Ref<Behaviour>& r : behaviours) {
        Behaviour* b = r.Get();
        if (!b || b->_destroyRequested) continue;
        b->_destroyRequested = true;
        if (b->_live) OnBehaviourUnlive(*b);
        b->StopAllRoutines();
        if (b->_created) b->OnDestroy();
        // OnDestroy could have enabled the behaviour again, and a leftover tick entry would dangle
        // after the release.
        if (Behaviour* still = r.Get()) RemoveTicks(*still);
    }
    if (!ref) return;
    // Release ownership; destructors mark every reference to the subtree absent.
    std::unique_ptr<GameObject> dying;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        // From the back: unloads and batch destroys release the newest objects first.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->get() == object) {
                dying = std::move(*it);
                // A reverse iterator's base() points one element further on, so it is advanced
                // first; for the last element this gives end() - 1.
                list.erase(std::next(it).base());
                return;
            }
    };
    if (object->_parent)
        take(object->_parent->_children);
    else if (object->_scene)
        take(object->_scene->_roots);
    dying.reset();
}

// Hands the root over to the persistent scene, which is kept outside _scenes and so is untouched
// by a Replace load. No callbacks run for the move.
void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->_parent) object->SetParent(nullptr, true);
    Scene* from = object->_scene;
    Scene* to = PersistentScene();
    if (from == to || !from) return;
    for (auto it = from->_roots.begin(); it != from->_roots.end(); ++it)
        if (it->get() == object) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            from->_roots.erase(it);
            owned->_scene = to;
            to->_roots.push_back(std::move(owned));
            return;
        }
}

// --------------------------------------------------------------------------------------------- scenes

void World::SetSceneList(std::vector<std::string> names) {
    _sceneList = std::move(names);
}

// Makes an empty, loaded scene at once. It becomes active only when no other scene is.
Scene* World::CreateScene(std::string name) {
    auto scene = std::make_unique<Scene>(std::move(name), _nextSceneHandle++);
    scene->_loaded = true;
    Scene* raw = scene.get();
    _scenes.push_back(std::move(scene));
    if (!_activeScene) _activeScene = raw;
    return raw;
}

bool World::SetActiveScene(Scene* scene) {
    if (!scene || !scene->IsLoaded()) return false;
    _activeScene = scene;
    return true;
}

// Searches newest first, so of two scenes with the same name the later one is found. The
// persistent scene is not searched.
Scene* World::FindScene(std::string_view name) const {
    for (auto it = _scenes.rbegin(); it != _scenes.rend(); ++it)
        if ((*it)->Name() == name && (*it)->IsLoaded()) return it->get();
    return nullptr;
}

std::vector<Scene*> World::Scenes() const {
    std::vector<Scene*> out;
    for (const auto& s : _scenes)
        if (s->IsLoaded()) out.push_back(s.get());
    if (_persistent) out.push_back(_persistent.get());
    return out;
}

Scene* World::PersistentScene() {
    if (!_persistent) {
        _persistent = std::make_unique<Scene>("DontDestroyOnLoad", 0);
        _persistent->_loaded = true;
    }
    return _persistent.get();
}

// Falls back from the active scene to the oldest loaded one, then to a new "Untitled" scene, so
// the result is never null. The choice is remembered as the active scene.
Scene* World::SceneForNewObject() {
    if (_activeScene && _activeScene->IsLoaded()) return _activeScene;
    for (const auto& s : _scenes)
        if (s->IsLoaded()) return _activeScene = s.get();
    return CreateScene("Untitled");
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(std::string name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    // The operation is shared with the closure, so it stays valid even if the caller lets go of
    // it.
    Post([this, name = std::move(name), mode, op] { ExecuteLoad(name, mode, *op); });
    return op;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    if (!scene || scene == _persistent.get() || !scene->IsLoaded()) {
        Log::Error("Unload of a scene that is not loaded");
        Post([op] { op->Finish(false, "not loaded"); });
        return op;
    }
    scene->_unloading = true;  // no longer found by name, no longer a home for new objects
    if (_activeScene == scene) {
        _activeScene = nullptr;
        for (const auto& s : _scenes)
            if (s->IsLoaded()) {
                _activeScene = s.get();
                break;
            }
    }
    // The handle is kept rather than the pointer, because another unload may free the scene before
    // this runs. In that case the operation still finishes as successful.
    const int handle = scene->Handle();
    Post([this, handle, op] {
        for (const auto& s : _scenes)
            if (s->Handle() == handle) {
                ExecuteUnload(s.get());
                break;
            }
        op->Finish(true);
    });
    return op;
}

void World::ExecuteUnload(Scene* scene) {
    scene->_unloading = true;
    // The count is read on each turn, so roots added by destruction callbacks are destroyed as
    // well.
    while (scene->RootCount() > 0)
        DestroyNow(scene->Root(scene->RootCount() - 1));
    RunDestroyPhase();  // whatever the destruction callbacks asked for
    for (auto it = _scenes.begin(); it != _scenes.end(); ++it)
        if (it->get() == scene) {
            _scenes.erase(it);
            break;
        }
    // The pointer must not outlive the scene. The oldest loaded scene takes over, or none if this
    // was the last.
    if (_activeScene == scene) _activeScene = nullptr;
    if (!_activeScene)
        for (const auto& s : _scenes)
            if (s->IsLoaded()) {
                _activeScene = s.get();
                break;
            }
}

// Reads and parses only: "Menu" is looked up as scenes/Menu.scene.json, and its objects stay inert
// in `roots`. `reason` is a short text for the operation; parse details go to the log.
bool World::ReadSceneFile(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots,
                          std::string& reason) {
    if (std::find(_sceneList.begin(), _sceneList.end(), name) == _sceneList.end()) {
        Log::Error("Scene \"{}\" is not in the scene list", name);
        reason = "not in the scene list";
        return false;
    }
    const std::string file = "scenes/" + name + ".scene.json";
    const std::optional<std::string> text = Assets::ReadText(file);
    if (!text) {
        reason = "missing file";
        return false;
    }
    if (!ParseScene(*text, file, roots)) {
        reason = "broken scene file";
        return false;
    }
    return true;
}

void World::ExecuteLoad(const std::string& name, LoadSceneMode mode, AsyncOperation& op) {
    // The whole file is checked before anything loaded goes away: a broken one changes nothing.
    std::vector<std::unique_ptr<GameObject>> roots;
    std::string reason;
    if (!ReadSceneFile(name, roots, reason)) {
        op.Finish(false, reason);
        return;
    }
    if (mode == LoadSceneMode::Replace) {
        while (!_scenes.empty())
            ExecuteUnload(_scenes.back().get());
    }
    AddScene(name, std::move(roots), false);
    op.Finish(true);
}

// Like a load, but replaces just one scene, and only after the new file has been read. With no
// `old`, or one that is already gone, the new scene is simply added.
std::shared_ptr<AsyncOperation> World::SwapSceneAsync(Scene* old, std::string name) {
    auto op = std::make_shared<AsyncOperation>();
    const int handle = old ? old->Handle() : -1;
    Post([this, handle, name = std::move(name), op] {
        std::vector<std::unique_ptr<GameObject>> roots;
        std::string reason;
        if (!ReadSceneFile(name, roots, reason)) {
            op->Finish(false, reason);
            return;
        }
        Scene* previous = nullptr;
        for (const auto& s : _scenes)
            if (s->Handle() == handle) previous = s.get();
        // Must be read before the unload, which passes the active role to another scene.
        const bool wasActive = previous && previous == _activeScene;
        if (previous) ExecuteUnload(previous);
        AddScene(name, std::move(roots), wasActive);
        op->Finish(true);
    });
    return op;
}

// Loads at once rather than through a posted operation, and does not consult the scene list. Null
// when the text cannot be read.
Scene* World::LoadSceneFromText(std::string name, const std::string& text, const std::string& fileForErrors) {
    std::vector<std::unique_ptr<GameObject>> roots;
    if (!ParseScene(text, fileForErrors, roots)) return nullptr;
    return AddScene(std::move(name), std::move(roots), false);
}

bool World::ParseScene(const std::string& text, const std::string& fileForErrors,
                       std::vector<std::unique_ptr<GameObject>>& roots) {
    std::string error;
    if (!Detail::ReadSceneText(text, fileForErrors, roots, error)) {
        Log::Error("Scene not loaded: {}", error);
        roots.clear();  // the inert objects built so far are freed without callbacks
        return false;
    }
    return true;
}

// Registers the scene completely before EnterScene, so creation callbacks can already find it by
// name and their objects have a scene.
Scene* World::AddScene(std::string name, std::vector<std::unique_ptr<GameObject>> roots, bool makeActive) {
    auto scene = std::make_unique<Scene>(std::move(name), _nextSceneHandle++);
    Scene* raw = scene.get();
    for (auto& r : roots) {
        r->_scene = raw;
        raw->_roots.push_back(std::move(r));
    }
    raw->_loaded = true;
    _scenes.push_back(std::move(scene));
    // Objects that the creation callbacks make without a parent join the scene that replaces the active one.
    if (makeActive) _activeScene = raw;
    EnterScene(*raw);
    return raw;
}

// The roots are noted as Refs first, because callbacks may destroy roots or add new ones to the
// list being walked.
void World::EnterScene(Scene& scene) {
    // Creation and enable callbacks, root by root in file order.
    std::vector<Ref<GameObject>> roots;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        roots.emplace_back(scene.Root(i));
    for (Ref<GameObject>& r : roots)
        if (GameObject* o = r.Get(); o && o->GetScene() == &scene) o->UpdateActiveInHierarchy(true);
}

// -------------------------------------------------------------------------------------- instantiation

GameObject* World::Instantiate(const GameObject& source, GameObject* parent) {
    std::unique_ptr<GameObject> clone = Detail::CloneTree(source);
    if (!clone) return nullptr;  // CloneTree said why
    GameObject* raw = clone.get();
    if (parent) {
        parent->AdoptInertChild(std::move(clone));
        // Under an inactive parent the clone stays inactive too, until the parent's state changes.
        raw->UpdateActiveInHierarchy(parent->ActiveInHierarchy());
    } else {
        Scene* scene = SceneForNewObject();
        raw->_scene = scene;
        scene->_roots.push_back(std::move(clone));
        raw->UpdateActiveInHierarchy(true);
    }
    return raw;
}

GameObject* World::Instantiate(const Template& source, GameObject* parent) {
    return Instantiate(source.Prototype(), parent);
}

GameObject* World::Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                               GameObject* parent) {
    // Place before the creation callbacks run, so they see the final pose.
    std::unique_ptr<GameObject> clone = Detail::CloneTree(source.Prototype());
    if (!clone) return nullptr;  // CloneTree said why
    GameObject* raw = clone.get();
    if (parent) {
        parent->AdoptInertChild(std::move(clone));
    } else {
        Scene* scene = SceneForNewObject();
        raw->_scene = scene;
        scene->_roots.push_back(std::move(clone));
    }
    // Done after attaching, because the setters convert world values through the parent: under an
    // unrotated, unscaled parent at x = 10, a position of x = 12 is stored as 2.
    raw->GetTransform().SetPosition(position);
    raw->GetTransform().SetRotation(rotation);
    raw->UpdateActiveInHierarchy(parent ? parent->ActiveInHierarchy() : true);
    return raw;
}

// ------------------------------------------------------------------------------------------------ dump

std::string World::DumpTree(bool withFields) const {
    std::string out;
    for (Scene* s : Scenes()) {
        out += "Scene \"" + s->Name() + "\"";
        if (s == _activeScene) out += " (active)";
        out += '\n';
        for (size_t i = 0; i < s->RootCount(); ++i)
            Detail::DumpObject(*s->Root(i), withFields, 1, out);
    }
    return out;
}

}  // namespace Engine
