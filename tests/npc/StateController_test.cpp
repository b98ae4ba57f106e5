// The state machine: entry and exit order, no restart of the running state, ticks from the next frame,
// force removal, sub-states.
#include "npc/StateController.h"
#include "GameFixture.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/testing/CallRecorder.h"

#include <string>
#include <vector>

using namespace GameTest;

namespace {

// Drives a StateController on a lone object with small states that write their entries, exits and
// ticks into one shared log, so the order of calls can be checked as a list of strings. A switch
// ends the old state, starts the new one and leaves the old behaviour on the object until the
// frame ends. The log is global, so the fixture empties it before each test.
Engine::Testing::CallRecorder gLog;

class Walk : public StateBase {
    ENGINE_BEHAVIOUR(Walk, StateBase)
public:
    // A mark set by a test: a restarted state would be a new object with 0 here.
    int data = 0;
    void OnStart(StateController* c) override {
        StateBase::OnStart(c);
        gLog.Record("walk start");
    }
    void OnEnd() override {
        StateBase::OnEnd();
        gLog.Record("walk end");
    }
    void OnFrame() override { gLog.Record("walk tick@" + std::to_string(Engine::Time::FrameCount())); }
};

// Adds nothing of its own, so it logs as a walk; it exists to be a type derived from Walk.
class FastWalk : public Walk {
    ENGINE_BEHAVIOUR(FastWalk, Walk)
};

class Hit : public StateBase {
    ENGINE_BEHAVIOUR(Hit, StateBase)
public:
    // Lasts no time: switches on inside its own entry, as an attack that ends at once.
    void OnStart(StateController* c) override {
        StateBase::OnStart(c);
        gLog.Record("hit start");
        // The switch is nested: this state's OnEnd and the new Walk's OnStart both run before this
        // call returns, while the first switch is still under way.
        SwitchState<Walk>();
    }
    void OnEnd() override {
        StateBase::OnEnd();
        gLog.Record("hit end");
    }
};

}  // namespace

ENGINE_REGISTER(Walk) {}
ENGINE_REGISTER(FastWalk) {}
ENGINE_REGISTER(Hit) {}

class StateControllerTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        gLog.Clear();
        controller = Engine::GameObject::Create("Monster")->AddBehaviour<StateController>();
        // This is frame 1, which is why the first tick seen in a test carries the number 2.
        _world->Frame();
    }
    // Counts every state still attached, including those left but not yet destroyed.
    size_t StateCount() { return controller->GetGameObject().GetBehaviours<StateBase>().size(); }
    StateController* controller = nullptr;
};

TEST_F(StateControllerTest, SwitchEndsTheOldStartsTheNewAndTicksFromTheNextFrame) {
    controller->SwitchState<Walk>();
    EXPECT_TRUE(gLog.Were({"walk start"}));
    _world->Frame();  // frame 2: its first tick
    controller->SwitchState<Hit>();
    EXPECT_TRUE(gLog.Were({"walk start", "walk tick@2", "walk end", "hit start", "hit end", "walk start"}));
    // Hit was asked for, but the nested switch has the last word, so the outer one must not put
    // Hit back as current.
    EXPECT_NE(dynamic_cast<Walk*>(controller->State()), nullptr);
    // Walk, Hit and a second Walk were made; only the last survives this frame.
    _world->Frame();
    EXPECT_EQ(StateCount(), 1u) << "left states are destroyed at the end of the frame";
}

TEST_F(StateControllerTest, SwitchingToTheRunningTypeOrABaseOfItDoesNothing) {
    controller->SwitchState<FastWalk>();
    auto* running = static_cast<Walk*>(controller->State());
    running->data = 7;
    gLog.Clear();
    controller->SwitchState<FastWalk>();
    // The request is met when the running state is of the asked type, derived types included.
    controller->SwitchState<Walk>();  // a FastWalk is a Walk
    EXPECT_TRUE(gLog.Empty());
    EXPECT_EQ(controller->State(), running);
    EXPECT_EQ(running->data, 7);
}

TEST_F(StateControllerTest, ForceRemoveSkipsOnEndAndLeavesNoState) {
    controller->SwitchState<Walk>();
    gLog.Clear();
    controller->ForceRemoveCurrentState();
    EXPECT_EQ(controller->State(), nullptr);
    // The state is gone from the controller at once, but its behaviour needs this frame to
    // disappear. The log must stay empty through it: no exit and no tick.
    _world->Frame();
    EXPECT_TRUE(gLog.Empty());
    EXPECT_EQ(StateCount(), 0u);
}

TEST_F(StateControllerTest, SubStatesAreAddedOnceFoundByTypeAndDeleted) {
    controller->AddSubState<Walk>();
    // The second request finds a Walk already there and must not start another.
    controller->AddSubState<Walk>();
    EXPECT_TRUE(gLog.Were({"walk start"}));
    ASSERT_NE(controller->GetSubState<Walk>(), nullptr);
    EXPECT_EQ(controller->GetSubState<Hit>(), nullptr);
    controller->DeleteSubState<Walk>();
    EXPECT_EQ(controller->GetSubState<Walk>(), nullptr);
    // No frame has run since the delete, so the exit is called within it.
    EXPECT_EQ(gLog.Calls().back(), "walk end");
}
