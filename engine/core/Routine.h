#pragma once
// Timed routines: C++20 coroutines owned by a behaviour.
//
//     Engine::Routine Blink() {
//         while (true) {
//             Show();
//             co_await Engine::WaitForSeconds{0.5f};   // scaled game time
//             Hide();
//             co_await Engine::WaitRealtime{0.5f};     // real time, runs while paused
//         }
//     }
//     StartRoutine(Blink());
//
// The first segment runs inside StartRoutine. A routine ends when it returns, when it is stopped, or when its
// behaviour's object is deactivated or destroyed (its frame is destroyed, locals' destructors run).
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace Engine {

class Behaviour;
class AsyncOperation;
struct RoutineState;

/// Scaled game-time wait; shareable (several routines may await one object).
struct WaitForSeconds {
    float seconds = 0;
};
/// Real-time wait (advances while the game is paused).
struct WaitRealtime {
    float seconds = 0;
};
/// Resumes on the first later frame on which the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
};
/// Resumes on the next frame.
struct NextFrame {};
/// Resumes at the end of this frame, after rendering.
struct EndOfFrame {};

/// Handle to a running routine; empty once it finished or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : _state(std::move(state)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    std::shared_ptr<RoutineState> State() const { return _state.lock(); }

private:
    std::weak_ptr<RoutineState> _state;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept;
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        // Awaitables.
        auto await_transform(const WaitForSeconds& w) noexcept;
        auto await_transform(const WaitRealtime& w) noexcept;
        auto await_transform(WaitUntil w) noexcept;
        auto await_transform(NextFrame) noexcept;
        auto await_transform(EndOfFrame) noexcept;
        auto await_transform(const RoutineHandle& other) noexcept;
        auto await_transform(const std::shared_ptr<AsyncOperation>& op) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

/// What a suspended routine waits for.
struct RoutineWait {
    struct GameTime {
        double until;
    };
    struct RealTime {
        double until;
    };
    struct Predicate {
        std::function<bool()> fn;
        long long sinceFrame;
    };
    struct Frame {
        long long sinceFrame;
    };
    struct FrameEnd {};
    struct Other {
        std::weak_ptr<RoutineState> routine;
    };
    struct Async {
        std::shared_ptr<AsyncOperation> op;
    };
    std::variant<std::monostate, GameTime, RealTime, Predicate, Frame, FrameEnd, Other, Async> what;
};

struct RoutineState {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    RoutineWait wait;
    bool running = false;  // inside resume right now
    bool finished = false;
    bool stopRequested = false;

    /// Destroys the coroutine frame now, or as soon as it suspends if it is running.
    void Stop();
    /// Runs until the next suspension; destroys the frame when it finishes.
    void Resume();
    ~RoutineState();
};

namespace Detail {
// Set the wait of the routine being suspended (defined in Routine.cpp).
void SuspendOnGameTime(RoutineState* s, float seconds);
void SuspendOnRealTime(RoutineState* s, float seconds);
void SuspendOnPredicate(RoutineState* s, std::function<bool()> fn);
void SuspendOnNextFrame(RoutineState* s);
void SuspendOnEndOfFrame(RoutineState* s);
bool AsyncIsDone(const AsyncOperation& op);

struct SetWaitAwaiter {
    std::function<void(RoutineState*)> set;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(Routine::Handle h) noexcept { set(h.promise().state); }
    void await_resume() const noexcept {}
};
}  // namespace Detail

inline auto Routine::promise_type::await_transform(const WaitForSeconds& w) noexcept {
    const float s = w.seconds;
    return Detail::SetWaitAwaiter{[s](RoutineState* st) { Detail::SuspendOnGameTime(st, s); }};
}
inline auto Routine::promise_type::await_transform(const WaitRealtime& w) noexcept {
    const float s = w.seconds;
    return Detail::SetWaitAwaiter{[s](RoutineState* st) { Detail::SuspendOnRealTime(st, s); }};
}
inline auto Routine::promise_type::await_transform(WaitUntil w) noexcept {
    return Detail::SetWaitAwaiter{[fn = std::move(w.predicate)](RoutineState* st) mutable {
        Detail::SuspendOnPredicate(st, std::move(fn));
    }};
}
inline auto Routine::promise_type::await_transform(NextFrame) noexcept {
    return Detail::SetWaitAwaiter{[](RoutineState* st) { Detail::SuspendOnNextFrame(st); }};
}
inline auto Routine::promise_type::await_transform(EndOfFrame) noexcept {
    return Detail::SetWaitAwaiter{[](RoutineState* st) { Detail::SuspendOnEndOfFrame(st); }};
}
inline auto Routine::promise_type::await_transform(const RoutineHandle& other) noexcept {
    std::weak_ptr<RoutineState> weak = other.State();
    const bool ready = !other.IsRunning();
    return Detail::SetWaitAwaiter{[weak](RoutineState* st) { st->wait.what = RoutineWait::Other{weak}; },
                                  ready};
}
inline auto Routine::promise_type::await_transform(const std::shared_ptr<AsyncOperation>& op) noexcept {
    const bool ready = !op || Detail::AsyncIsDone(*op);
    return Detail::SetWaitAwaiter{[op](RoutineState* st) { st->wait.what = RoutineWait::Async{op}; }, ready};
}

}  // namespace Engine
