/*
 * Fixes the order in which behaviours are created, enabled, started, ticked, disabled and
 * destroyed, and the frame in which each happens. Small behaviours write their callbacks to global
 * logs, the tests drive a world frame by frame, and the logs are then compared. Creation and
 * enabling happen inside the call that causes them, starting waits for the next frame, and
 * destruction waits for the end of a frame. Expected texts therefore carry frame numbers, and an
 * additional Frame call shifts them.
 */
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/testing/CallRecorder.h"
#include "engine/testing/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Shared by all Recorder instances and kept from one test to the next, so it has to be cleared
// before each test.
Testing::CallRecorder gCalls;

// Writes one entry for each callback, made of the label and the event. Start and frame entries add
// the frame number, as in "r.start@2", so a test can check when they ran and not just their order.
class Recorder : public Behaviour {
    ENGINE_BEHAVIOUR(Recorder, Behaviour)
public:
    // AddBehaviour runs OnCreate and OnEnable before a caller can change this, so on an active
    // object those two entries still begin with "r".
    std::string label = "r";
    int frames = 0;
    void OnCreate() override { gCalls.Record(label + ".create"); }
    void OnEnable() override { gCalls.Record(label + ".enable"); }
    void OnStart() override { gCalls.Record(label + ".start@" + std::to_string(Time::FrameCount())); }
    void OnFrame() override {
        ++frames;
        gCalls.Record(label + ".frame@" + std::to_string(Time::FrameCount()));
    }
    void OnDisable() override { gCalls.Record(label + ".disable"); }
    void OnDestroy() override { gCalls.Record(label + ".destroy"); }
};

// Creates another object from inside its tick, once.
class Spawner : public Behaviour {
    ENGINE_BEHAVIOUR(Spawner, Behaviour)
public:
    bool done = false;
    void OnFrame() override {
        // Without this guard a new object would appear in each frame and fill the log.
        if (done) return;
        done = true;
        auto* child = GameObject::Create("Spawned")->AddBehaviour<Recorder>();
        child->label = "spawned";
    }
};

// Overrides no tick at all, which is what the test of the tick list needs.
class NoTicks : public Behaviour {
    ENGINE_BEHAVIOUR(NoTicks, Behaviour)
};

}  // namespace

ENGINE_REGISTER(Recorder) {
    t.Field("label", &Recorder::label);
}
ENGINE_REGISTER(Spawner) {}
ENGINE_REGISTER(NoTicks) {}

class LifecycleTest : public Testing::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        gCalls.Clear();
    }
};

TEST_F(LifecycleTest, CreateEnableNowStartNextFrameThenTicks) {
    // Uses up frame 1, so that the behaviour is created between frames and its start falls in
    // frame 2.
    _world->Frame();  // frame 1
    auto* r = GameObject::Create("A")->AddBehaviour<Recorder>();
    EXPECT_TRUE(gCalls.Were({"r.create", "r.enable"}));
    _world->Frame();  // frame 2: start, then the first tick
    _world->Frame();
    EXPECT_TRUE(gCalls.Were({"r.create", "r.enable", "r.start@2", "r.frame@2", "r.frame@3"}));
    EXPECT_EQ(r->frames, 2);
}

TEST_F(LifecycleTest, ObjectCreatedDuringFrameStartsAndTicksFromTheNextFrame) {
    GameObject::Create("S")->AddBehaviour<Spawner>();
    _world->Frame();  // 1: spawner ticks, creates "spawned"
    _world->Frame();  // 2
    // Creation callbacks ran inside AddBehaviour, before the label was set.
    EXPECT_TRUE(gCalls.Were({"r.create", "r.enable", "spawned.start@2", "spawned.frame@2"}));
}

TEST_F(LifecycleTest, DeactivationRunsSubtreeCallbacksSynchronouslyAndStopsTicks) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    auto* a = parent->AddBehaviour<Recorder>();
    a->label = "p";
    auto* b = child->AddBehaviour<Recorder>();
    b->label = "c";
    _world->Frame();
    gCalls.Clear();
    parent->SetActive(false);
    EXPECT_TRUE(gCalls.Were({"p.disable", "c.disable"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own flag is untouched, which is why activating the parent alone brings the child
    // back.
    EXPECT_TRUE(child->ActiveSelf());
    gCalls.Clear();
    _world->Frame();
    EXPECT_TRUE(gCalls.Empty());
    parent->SetActive(true);
    // Activating again enables only: create and start do not run a second time.
    EXPECT_TRUE(gCalls.Were({"p.enable", "c.enable"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveIsCreatedOnFirstActivation) {
    auto* o = GameObject::Create("Hidden");
    o->SetActive(false);
    auto* r = o->AddBehaviour<Recorder>();
    EXPECT_TRUE(gCalls.Empty());
    EXPECT_TRUE(o->GetBehaviour<Recorder>() == r);  // findable and callable while inactive
    o->SetActive(true);
    EXPECT_TRUE(gCalls.Were({"r.create", "r.enable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourIsCreatedButNotEnabledOrStarted) {
    auto* o = GameObject::Create("O");
    o->SetActive(false);
    auto* r = o->AddBehaviour<Recorder>();
    // Set while the object is still inactive, so activation creates the behaviour but does not
    // enable it.
    r->SetEnabled(false);
    o->SetActive(true);
    _world->RunFrames(2);
    EXPECT_TRUE(gCalls.Were({"r.create"}));
    r->SetEnabled(true);
    _world->Frame();
    // Enabling takes effect at once, and the start follows in the next frame, the third after the
    // two already run.
    EXPECT_TRUE(gCalls.Were({"r.create", "r.enable", "r.start@3", "r.frame@3"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* o = GameObject::Create("Doomed");
    auto* r = o->AddBehaviour<Recorder>();
    Ref<GameObject> ref(o);
    Ref<Recorder> rref(r);
    _world->Frame();
    Destroy(o);
    EXPECT_TRUE(ref) << "still present until the end of the frame";
    // The request was made between frames, so it is carried out at the end of this one.
    _world->Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rref);
    EXPECT_EQ(gCalls.Calls().back(), "r.destroy");
    EXPECT_EQ(gCalls.Calls()[gCalls.Calls().size() - 2], "r.disable");
}

TEST_F(LifecycleTest, AChildMovedOutOfADestroyedObjectBeforeTheEndOfTheFrameLivesOnAndTicksAgain) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    auto* r = child->AddBehaviour<Recorder>();
    Ref<Recorder> ref(r);
    _world->Frame();
    Destroy(parent);
    // Destroying the parent would take its children along. Moving the child out before the frame
    // ends removes it from that subtree.
    child->SetParent(nullptr);
    _world->Frame();  // the parent goes; the child stays
    ASSERT_TRUE(ref);
    // Counted only now, so the test does not depend on whether the child ticked in the frame that
    // removed its parent.
    const int frames = r->frames;
    _world->RunFrames(2);
    EXPECT_EQ(r->frames, frames + 2);
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
    auto* o = GameObject::Create("Later");
    Ref<GameObject> ref(o);
    // Half a second is 30 frames of 1/60 s. The 20 frames before the pause and the 15 after it
    // make 35, while the 60 paused frames add nothing.
    Destroy(o, 0.5f);
    _world->RunFrames(20);  // 1/3 s
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0);
    _world->RunFrames(60);
    EXPECT_TRUE(ref) << "paused time does not count";
    Time::SetTimeScale(1);
    _world->RunFrames(15);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingABehaviourKeepsItsObject) {
    auto* o = GameObject::Create("O");
    auto* r = o->AddBehaviour<Recorder>();
    _world->Frame();
    Destroy(r);
    _world->Frame();
    EXPECT_EQ(o->BehaviourCount(), 0u);
    EXPECT_TRUE(o->IsAlive());
}

TEST_F(LifecycleTest, BehaviourWithoutTicksIsDroppedFromTheTickList) {
    auto* o = GameObject::Create("O");
    o->AddBehaviour<NoTicks>();
    // Sits behind the behaviour that gets dropped, so a removal that skipped the next entry would
    // cost it a tick.
    auto* r = o->AddBehaviour<Recorder>();
    _world->RunFrames(3);
    EXPECT_EQ(r->frames, 3);
}

TEST_F(LifecycleTest, TimeScaleZeroFreezesScaledTimeButNotFrames) {
    auto* r = GameObject::Create("O")->AddBehaviour<Recorder>();
    _world->Frame();
    Time::SetTimeScale(0);
    const double before = Time::GameTime();
    _world->RunFrames(5);
    EXPECT_EQ(Time::GameTime(), before);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_GT(Time::UnscaledDeltaTime(), 0.0f);
    // One frame before the pause and five during it.
    EXPECT_EQ(r->frames, 6);
}

TEST_F(LifecycleTest, ComponentQueriesFollowHierarchyOrderAndActivity) {
    auto* root = GameObject::Create("Root");
    auto* a = GameObject::Create("A", root);
    auto* b = GameObject::Create("B", root);
    auto* ra = a->AddBehaviour<Recorder>();
    auto* rb = b->AddBehaviour<Recorder>();
    a->SetActive(false);
    // Inactive objects are passed over by default, so A's recorder is found only when true is
    // given.
    EXPECT_EQ(root->GetBehaviourInChildren<Recorder>(), rb);
    EXPECT_EQ(root->GetBehaviourInChildren<Recorder>(true), ra);
    EXPECT_EQ(root->GetBehavioursInChildren<Recorder>(true), (std::vector<Recorder*>{ra, rb}));
    // The search begins at the object itself and also accepts a base type.
    EXPECT_EQ(b->GetBehaviourInParent<Behaviour>(), rb);
    EXPECT_EQ(_world->FindFirst<Recorder>(), rb);
    EXPECT_EQ(root->Find("B"), b);
}

namespace {
class Killer : public Behaviour {
    ENGINE_BEHAVIOUR(Killer, Behaviour)
public:
    Behaviour* victim = nullptr;
    void OnFrame() override {
        if (victim) Destroy(victim);
        // Cleared so that the next frame does not use a pointer to a behaviour that is gone.
        victim = nullptr;
    }
};
}  // namespace
ENGINE_REGISTER(Killer) {}

TEST_F(LifecycleTest, ABehaviourDestroyedDuringAFrameGetsNoFurtherTicks) {
    // Created before the victim because ticks follow that order; the other way round the victim
    // would still tick in frame 2.
    auto* killer = GameObject::Create("K")->AddBehaviour<Killer>();
    auto* victim = GameObject::Create("V")->AddBehaviour<Recorder>();
    _world->Frame();
    EXPECT_EQ(victim->frames, 1);
    killer->victim = victim;
    Ref<Recorder> ref(victim);
    _world->Frame();  // the killer ticks first and destroys the victim before its tick
    EXPECT_FALSE(ref);
    EXPECT_EQ(gCalls.Calls().back(), "r.destroy");
    EXPECT_EQ(gCalls.Count("r.frame@2"), 0);
}

namespace {
// Separate from gCalls and not cleared by a fixture, so the test that uses it empties it itself.
std::vector<std::string> gTicks;

// Logs every tick it gets and every resume of a routine that waits one frame at a time.
class Ticker : public Behaviour {
    ENGINE_BEHAVIOUR(Ticker, Behaviour)
public:
    std::string label = "t";
    // Started from OnStart, so the routine begins in the same frame as the behaviour.
    void OnStart() override { StartRoutine(EveryFrame()); }
    void OnPhysicsStep() override { Log("physics"); }
    void OnFrame() override { Log("frame"); }
    void OnAfterFrame() override { Log("after"); }
    void OnDestroy() override { Log("destroy"); }

private:
    void Log(const std::string& what) {
        gTicks.push_back(label + "." + what + "@" + std::to_string(Time::FrameCount()));
    }
    Routine EveryFrame() {
        while (true) {
            // Waits before it logs, so a routine started in frame 1 first writes "routine@2". The
            // loop has no exit: if it outlived the destroy request, its entries would show up in
            // the log.
            co_await NextFrame{};
            Log("routine");
        }
    }
};

// Destroys its target from the tick it is told to act in, once, and notes whether the target was still
// present right after the request.
class TickKiller : public Behaviour {
    ENGINE_BEHAVIOUR(TickKiller, Behaviour)
public:
    Tick when = Tick::Frame;
    GameObject* object = nullptr;
    Behaviour* behaviour = nullptr;
    bool presentAfterRequest = false;
    void OnPhysicsStep() override { Act(Tick::PhysicsStep); }
    void OnFrame() override { Act(Tick::Frame); }

private:
    void Act(Tick tick) {
        // Both tick callbacks come through here, and only the chosen one may act. With no target
        // set the killer does nothing, which lets the first frames pass undisturbed.
        if (tick != when || (!object && !behaviour)) return;
        // Taken before the request, so that it can tell afterwards whether the target still
        // exists. The cast gives both branches the common type Object*.
        Ref<Object> target(object ? static_cast<Object*>(object) : behaviour);
        if (object) Destroy(object);
        if (behaviour) Destroy(behaviour);
        presentAfterRequest = static_cast<bool>(target);
        // Makes it act once: several physics steps run in a frame, and a later one would repeat
        // the request.
        object = nullptr;
        behaviour = nullptr;
    }
};
}  // namespace
ENGINE_REGISTER(Ticker) {}
ENGINE_REGISTER(TickKiller) {}

TEST(DestroyDuringAFrame, StopsTheWholeSubtreeAtOnceButFreesItAtTheEndOfTheFrame) {
    struct Case {
        const char* name;
        Tick when;
        bool wholeObject;
    };
    const Case cases[] = {
        {"object destroyed in a physics step", Tick::PhysicsStep, true},
        {"object destroyed in the frame tick", Tick::Frame, true},
        {"behaviour destroyed in a physics step", Tick::PhysicsStep, false},
        {"behaviour destroyed in the frame tick", Tick::Frame, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gTicks.clear();
        // Four physics steps a frame, so steps after the one that destroys are still to come.
        World world{WorldOptions{.fixedClock = true, .physicsStepSeconds = 1.0f / 240.0f}};
        // Created first so that it acts before the parent and child in the same tick.
        auto* killer = GameObject::Create("Killer")->AddBehaviour<TickKiller>();
        auto* parent = GameObject::Create("Parent");
        auto* child = GameObject::Create("Child", parent);
        auto* p = parent->AddBehaviour<Ticker>();
        p->label = "p";
        auto* k = child->AddBehaviour<Ticker>();
        k->label = "c";
        world.RunFrames(2);
        // Proves that the child's routine was running beforehand; otherwise its silence in frame 3
        // would mean nothing.
        ASSERT_NE(std::count(gTicks.begin(), gTicks.end(), "c.routine@2"), 0);
        gTicks.clear();

        killer->when = c.when;
        if (c.wholeObject)
            killer->object = parent;
        else
            killer->behaviour = k;
        world.Frame();  // frame 3
        EXPECT_TRUE(killer->presentAfterRequest) << "destruction itself waits for the end of the frame";
        std::vector<std::string> childAfterRequest;
        bool sawDestroy = false;
        for (const std::string& t : gTicks) {
            if (t == "c.destroy@3") sawDestroy = true;
            // Gathers what the child did after the request. Physics steps run before the frame
            // tick, so when the killer acts in the frame tick the child's physics entries of that
            // frame are earlier and are left out. When it acts in a physics step, it does so ahead
            // of the child's first one, so everything but the destroy entry counts.
            if (t.starts_with("c.") && t != "c.destroy@3" &&
                (c.when == Tick::Frame ? !t.starts_with("c.physics") : true))
                childAfterRequest.push_back(t);
        }
        ASSERT_TRUE(sawDestroy);
        // The message is built only when the check fails, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(childAfterRequest.empty()) << "ticks after the request: " << childAfterRequest.size()
                                               << ", first " << childAfterRequest.front();
        EXPECT_EQ(gTicks.back(), "c.destroy@3") << "the child goes last, at the end of the frame";
        // When just the child's behaviour is destroyed the parent keeps ticking, so its silence is
        // expected only here.
        if (c.wholeObject) {
            EXPECT_EQ(std::count(gTicks.begin(), gTicks.end(), "p.after@3"), 0);
        }
    }
}

namespace {
int gResets = 0;
// Initialising this constant registers the callback before main runs. Its value is never read,
// hence the attribute.
[[maybe_unused]] const bool kCountsResets = ResetWithEachWorld([] { ++gResets; });
}  // namespace

TEST(ProcessStateTest, TheOutermostWorldResetsItWhenItBeginsAndWhenItEnds) {
    // Worlds of earlier tests in the same process have raised the counter too, so the checks
    // compare with its value at this point.
    const int before = gResets;
    {
        World outer;
        EXPECT_EQ(gResets, before + 1);
        {
            World inner;  // an inner world leaves the outer one's state alone
        }
        EXPECT_EQ(gResets, before + 1);
    }
    // One reset came when the outer world began and one when it ended; the inner world added none.
    EXPECT_EQ(gResets, before + 2);
}
