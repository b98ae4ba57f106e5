/*
 * Runs routines and manages the life of their coroutine frames. Resume clears the old wait and
 * runs the body up to its next suspension, where a SuspendOn function stores the new wait in the
 * RoutineState. The frame is destroyed once, by Stop, Resume or the state's destructor, whichever
 * comes first.
 */
#include "engine/core/Routine.h"

#include "engine/core/AsyncOperation.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <exception>

namespace Engine {

// Staying suspended at the end keeps the frame alive, so Resume can ask done() and destroy it
// itself.
std::suspend_always Routine::promise_type::final_suspend() noexcept {
    return {};
}

void Routine::promise_type::unhandled_exception() noexcept {
    Log::Error("A routine threw an exception; the game does not use exceptions");
    std::terminate();
}

bool RoutineHandle::IsRunning() const {
    auto s = _state.lock();
    return s && !s->finished;
}

void RoutineState::Stop() {
    if (finished) return;
    stopRequested = true;
    if (running) return;  // destroyed when it next suspends
    // Marked finished and emptied before destroy(), so a local's destructor that calls Stop again
    // returns at once.
    finished = true;
    if (handle) {
        auto h = std::exchange(handle, {});
        h.destroy();
    }
}

void RoutineState::Resume() {
    if (finished || !handle) return;
    wait.what = std::monostate{};
    running = true;
    handle.resume();
    running = false;
    if (handle.done() || stopRequested) {
        finished = true;
        auto h = std::exchange(handle, {});
        h.destroy();
    }
}

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

namespace Detail {

void SuspendOnGameTime(RoutineState* s, float seconds) {
    // The deadline is fixed when suspending: 0.5 seconds awaited at game time 10 gives 10.5.
    s->wait.what = RoutineWait::GameTime{World::Current()->Time().gameTime + seconds};
}
void SuspendOnRealTime(RoutineState* s, float seconds) {
    s->wait.what = RoutineWait::RealTime{World::Current()->Time().realTime + seconds};
}
void SuspendOnPredicate(RoutineState* s, std::function<bool()> fn) {
    s->wait.what = RoutineWait::Predicate{std::move(fn), World::Current()->Time().frameCount};
}
void SuspendOnNextFrame(RoutineState* s) {
    s->wait.what = RoutineWait::Frame{World::Current()->Time().frameCount};
}
void SuspendOnEndOfFrame(RoutineState* s) {
    s->wait.what = RoutineWait::FrameEnd{};
}
bool AsyncIsDone(const AsyncOperation& op) {
    return op.IsDone();
}

}  // namespace Detail
}  // namespace Engine
