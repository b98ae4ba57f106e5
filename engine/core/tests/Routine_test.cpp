/*
 * Runs coroutines of a Host behaviour in a World with a fixed clock and compares their log with
 * exact frame numbers. Tests start routines on the shared host, step the world by hand, then read
 * the log or a RoutineHandle. Time moves 0.1 s per frame, so the frame in which a wait ends
 * follows from simple addition. Starting a routine runs it at once up to its first wait; later
 * parts run only while the world steps.
 */
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/testing/CallRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

struct Host : Behaviour {
    ENGINE_BEHAVIOUR(Host, Behaviour)
public:
    Engine::Testing::CallRecorder log;
    int destroyedLocals = 0;

    struct Guard {
        // Points into the Host, so the coroutine frame that holds this guard has to be destroyed
        // while the Host still exists.
        int* counter;
        ~Guard() { ++*counter; }
    };

    Routine Steps() {
        log.Record("a@" + std::to_string(Time::FrameCount()));
        co_await WaitForSeconds{0.5f};
        log.Record("b@" + std::to_string(Time::FrameCount()));
        co_await NextFrame{};
        log.Record("c@" + std::to_string(Time::FrameCount()));
    }
    Routine Forever() {
        // The loop below never ends, so this destructor can run only when the coroutine frame
        // itself is destroyed.
        Guard g{&destroyedLocals};
        while (true)
            co_await NextFrame{};
    }
    Routine Realtime(float s) {
        co_await WaitRealtime{s};
        log.Record("real");
    }
    Routine Scaled(float s) {
        co_await WaitForSeconds{s};
        log.Record("scaled");
    }
    // The pointer is read again on later frames, so the caller's bool has to outlive the wait.
    Routine Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.Record("until@" + std::to_string(Time::FrameCount()));
    }
    // Writes the inner handle before its first suspension, so the caller can read it as soon as
    // StartRoutine returns.
    Routine Outer(RoutineHandle* inner) {
        *inner = StartRoutine(Scaled(0.1f));
        co_await *inner;
        log.Record("outer");
    }
    Routine StopsItself() {
        log.Record("before");
        // This call returns normally and the body goes on to the next co_await; there it suspends
        // and is not resumed.
        StopAllRoutines();
        co_await NextFrame{};
        log.Record("never");
    }
    Routine AwaitLoad(std::shared_ptr<AsyncOperation> op) {
        co_await op;
        log.Record(std::string("loaded ") + (op->Succeeded() ? "ok" : "failed") + "@" +
                   std::to_string(Time::FrameCount()));
    }
    Routine EndFrame() {
        co_await EndOfFrame{};
        log.Record("end@" + std::to_string(Time::FrameCount()));
    }
};

}  // namespace

ENGINE_REGISTER(Host) {}

class RoutineTest : public ::testing::Test {
protected:
    World world{WorldOptions{.fixedClock = true, .fixedFrameSeconds = 0.1f}};
    // Declared after world because members initialise in order, and Create takes no world
    // argument.
    Host* host = GameObject::Create("Host")->AddBehaviour<Host>();
};

TEST_F(RoutineTest, FirstSegmentRunsInsideStartThenWaitsInOrder) {
    world.Frame();  // frame 1, t = 0.1
    host->StartRoutine(host->Steps());
    EXPECT_TRUE(host->log.Were({"a@1"}));
    // The wait began at t = 0.1, so it ends at 0.1 + 0.5 = 0.6, in frame 6; NextFrame then adds
    // one more.
    world.RunFrames(6);  // t reaches 0.6 at frame 6
    EXPECT_TRUE(host->log.Were({"a@1", "b@6", "c@7"}));
}

TEST_F(RoutineTest, PauseFreezesScaledWaitsButNotRealTimeWaits) {
    world.Frame();
    host->StartRoutine(host->Scaled(0.25f));
    host->StartRoutine(host->Realtime(0.25f));
    Time::SetTimeScale(0);
    // Five frames pass 0.5 s of real time, enough for the 0.25 s real-time wait, while scaled time
    // stands still.
    world.RunFrames(5);
    EXPECT_TRUE(host->log.Were({"real"}));
    Time::SetTimeScale(1);
    // The scaled wait still needs its whole 0.25 s, which three frames of 0.1 s cover.
    world.RunFrames(3);
    EXPECT_TRUE(host->log.Were({"real", "scaled"}));
}

TEST_F(RoutineTest, PredicateIsFirstCheckedOnALaterFrame) {
    world.Frame();
    bool flag = true;
    host->StartRoutine(host->Until(&flag));
    EXPECT_TRUE(host->log.Empty());
    world.Frame();
    EXPECT_TRUE(host->log.Were({"until@2"}));
}

TEST_F(RoutineTest, WaitsForAnotherRoutineAndForTheEndOfTheFrame) {
    world.Frame();
    RoutineHandle inner;
    host->StartRoutine(host->Outer(&inner));
    // Started after frame 1 has finished, so the next end of frame it can meet is that of frame 2.
    host->StartRoutine(host->EndFrame());
    EXPECT_TRUE(inner.IsRunning());
    world.RunFrames(3);
    // The inner wait ends in frame 2's routine pass, before that frame ends; the outer resumes a frame later.
    EXPECT_TRUE(host->log.Were({"scaled", "end@2", "outer"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutinesAndRunTheirDestructors) {
    world.Frame();
    RoutineHandle h = host->StartRoutine(host->Forever());
    world.Frame();
    EXPECT_TRUE(h.IsRunning());
    host->GetGameObject().SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(host->destroyedLocals, 1);
    host->GetGameObject().SetActive(true);
    h = host->StartRoutine(host->Forever());
    Destroy(&host->GetGameObject());
    // From here on only the handle is read, since host belongs to the destroyed object.
    world.Frame();
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, StopOneAndStopFromInsideItself) {
    world.Frame();
    RoutineHandle a = host->StartRoutine(host->Forever());
    RoutineHandle b = host->StartRoutine(host->Scaled(0.05f));
    host->StopRoutine(a);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    // One 0.1 s step outlasts the 0.05 s wait, so "scaled" is logged before StopsItself can stop
    // the host's routines.
    world.Frame();
    host->StartRoutine(host->StopsItself());
    world.RunFrames(2);
    EXPECT_TRUE(host->log.Were({"scaled", "before"}));
}

TEST_F(RoutineTest, InactiveObjectCannotStartARoutine) {
    host->GetGameObject().SetActive(false);
    RoutineHandle h = host->StartRoutine(host->Forever());
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, WaitsForAnAsynchronousOperation) {
    world.SetSceneList({"Empty"});
    world.Frame();
    auto op = world.LoadSceneAsync("Missing", LoadSceneMode::Additive);  // not listed: fails next frame
    host->StartRoutine(host->AwaitLoad(op));
    EXPECT_TRUE(host->log.Empty());
    // The load fails and the waiting routine resumes within this same frame.
    world.Frame();
    EXPECT_TRUE(host->log.Were({"loaded failed@2"}));
}
