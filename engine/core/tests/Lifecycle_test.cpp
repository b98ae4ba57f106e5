#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

std::vector<std::string> gCalls;

class Recorder : public Behaviour {
    ENGINE_BEHAVIOUR(Recorder, Behaviour)
public:
    std::string label = "r";
    int frames = 0;
    void OnCreate() override { gCalls.push_back(label + ".create"); }
    void OnEnable() override { gCalls.push_back(label + ".enable"); }
    void OnStart() override { gCalls.push_back(label + ".start@" + std::to_string(Time::FrameCount())); }
    void OnFrame() override {
        ++frames;
        gCalls.push_back(label + ".frame@" + std::to_string(Time::FrameCount()));
    }
    void OnDisable() override { gCalls.push_back(label + ".disable"); }
    void OnDestroy() override { gCalls.push_back(label + ".destroy"); }
};

// Creates another object from inside its tick, once.
class Spawner : public Behaviour {
    ENGINE_BEHAVIOUR(Spawner, Behaviour)
public:
    bool done = false;
    void OnFrame() override {
        if (done) return;
        done = true;
        auto* child = GameObject::Create("Spawned")->AddBehaviour<Recorder>();
        child->label = "spawned";
    }
};

class NoTicks : public Behaviour {
    ENGINE_BEHAVIOUR(NoTicks, Behaviour)
};

}  // namespace

ENGINE_REGISTER(Recorder) {
    t.Field("label", &Recorder::label);
}
ENGINE_REGISTER(Spawner) {}
ENGINE_REGISTER(NoTicks) {}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    World world{WorldOptions{.fixedClock = true}};
};

TEST_F(LifecycleTest, CreateEnableNowStartNextFrameThenTicks) {
    world.Frame();  // frame 1
    auto* r = GameObject::Create("A")->AddBehaviour<Recorder>();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.create", "r.enable"}));
    world.Frame();  // frame 2: start, then the first tick
    world.Frame();
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"r.create", "r.enable", "r.start@2", "r.frame@2", "r.frame@3"}));
    EXPECT_EQ(r->frames, 2);
}

TEST_F(LifecycleTest, ObjectCreatedDuringFrameStartsAndTicksFromTheNextFrame) {
    GameObject::Create("S")->AddBehaviour<Spawner>();
    world.Frame();  // 1: spawner ticks, creates "spawned"
    world.Frame();  // 2
    // Creation callbacks ran inside AddBehaviour, before the label was set.
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"r.create", "r.enable", "spawned.start@2", "spawned.frame@2"}));
}

TEST_F(LifecycleTest, DeactivationRunsSubtreeCallbacksSynchronouslyAndStopsTicks) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    auto* a = parent->AddBehaviour<Recorder>();
    a->label = "p";
    auto* b = child->AddBehaviour<Recorder>();
    b->label = "c";
    world.Frame();
    gCalls.clear();
    parent->SetActive(false);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.disable", "c.disable"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    gCalls.clear();
    world.Frame();
    EXPECT_TRUE(gCalls.empty());
    parent->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"p.enable", "c.enable"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveIsCreatedOnFirstActivation) {
    auto* o = GameObject::Create("Hidden");
    o->SetActive(false);
    auto* r = o->AddBehaviour<Recorder>();
    EXPECT_TRUE(gCalls.empty());
    EXPECT_TRUE(o->GetBehaviour<Recorder>() == r);  // findable and callable while inactive
    o->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.create", "r.enable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourIsCreatedButNotEnabledOrStarted) {
    auto* o = GameObject::Create("O");
    o->SetActive(false);
    auto* r = o->AddBehaviour<Recorder>();
    r->SetEnabled(false);
    o->SetActive(true);
    world.RunFrames(2);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.create"}));
    r->SetEnabled(true);
    world.Frame();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.create", "r.enable", "r.start@3", "r.frame@3"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* o = GameObject::Create("Doomed");
    auto* r = o->AddBehaviour<Recorder>();
    Ref<GameObject> ref(o);
    Ref<Recorder> rref(r);
    world.Frame();
    Destroy(o);
    EXPECT_TRUE(ref) << "still present until the end of the frame";
    world.Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rref);
    EXPECT_EQ(gCalls.back(), "r.destroy");
    EXPECT_EQ(gCalls[gCalls.size() - 2], "r.disable");
}

TEST_F(LifecycleTest, AChildMovedOutOfADestroyedObjectBeforeTheEndOfTheFrameLivesOnAndTicksAgain) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    auto* r = child->AddBehaviour<Recorder>();
    Ref<Recorder> ref(r);
    world.Frame();
    Destroy(parent);
    child->SetParent(nullptr);
    world.Frame();  // the parent goes; the child stays
    ASSERT_TRUE(ref);
    const int frames = r->frames;
    world.RunFrames(2);
    EXPECT_EQ(r->frames, frames + 2);
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
    auto* o = GameObject::Create("Later");
    Ref<GameObject> ref(o);
    Destroy(o, 0.5f);
    world.RunFrames(20);  // 1/3 s
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0);
    world.RunFrames(60);
    EXPECT_TRUE(ref) << "paused time does not count";
    Time::SetTimeScale(1);
    world.RunFrames(15);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingABehaviourKeepsItsObject) {
    auto* o = GameObject::Create("O");
    auto* r = o->AddBehaviour<Recorder>();
    world.Frame();
    Destroy(r);
    world.Frame();
    EXPECT_EQ(o->BehaviourCount(), 0u);
    EXPECT_TRUE(o->IsAlive());
}

TEST_F(LifecycleTest, BehaviourWithoutTicksIsDroppedFromTheTickList) {
    auto* o = GameObject::Create("O");
    o->AddBehaviour<NoTicks>();
    auto* r = o->AddBehaviour<Recorder>();
    world.RunFrames(3);
    EXPECT_EQ(r->frames, 3);
}

TEST_F(LifecycleTest, TimeScaleZeroFreezesScaledTimeButNotFrames) {
    auto* r = GameObject::Create("O")->AddBehaviour<Recorder>();
    world.Frame();
    Time::SetTimeScale(0);
    const double before = Time::GameTime();
    world.RunFrames(5);
    EXPECT_EQ(Time::GameTime(), before);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_GT(Time::UnscaledDeltaTime(), 0.0f);
    EXPECT_EQ(r->frames, 6);
}

TEST_F(LifecycleTest, ComponentQueriesFollowHierarchyOrderAndActivity) {
    auto* root = GameObject::Create("Root");
    auto* a = GameObject::Create("A", root);
    auto* b = GameObject::Create("B", root);
    auto* ra = a->AddBehaviour<Recorder>();
    auto* rb = b->AddBehaviour<Recorder>();
    a->SetActive(false);
    EXPECT_EQ(root->GetBehaviourInChildren<Recorder>(), rb);
    EXPECT_EQ(root->GetBehaviourInChildren<Recorder>(true), ra);
    EXPECT_EQ(root->GetBehavioursInChildren<Recorder>(true), (std::vector<Recorder*>{ra, rb}));
    EXPECT_EQ(b->GetBehaviourInParent<Behaviour>(), rb);
    EXPECT_EQ(world.FindFirst<Recorder>(), rb);
    EXPECT_EQ(root->Find("B"), b);
}

namespace {
class Killer : public Behaviour {
    ENGINE_BEHAVIOUR(Killer, Behaviour)
public:
    Behaviour* victim = nullptr;
    void OnFrame() override {
        if (victim) Destroy(victim);
        victim = nullptr;
    }
};
}  // namespace
ENGINE_REGISTER(Killer) {}

TEST_F(LifecycleTest, ABehaviourDestroyedDuringAFrameGetsNoFurtherTicks) {
    auto* killer = GameObject::Create("K")->AddBehaviour<Killer>();
    auto* victim = GameObject::Create("V")->AddBehaviour<Recorder>();
    world.Frame();
    EXPECT_EQ(victim->frames, 1);
    killer->victim = victim;
    Ref<Recorder> ref(victim);
    world.Frame();  // the killer ticks first and destroys the victim before its tick
    EXPECT_FALSE(ref);
    EXPECT_EQ(gCalls.back(), "r.destroy");
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "r.frame@2"), 0);
}

namespace {
std::vector<std::string> gTicks;

// Logs every tick it gets and every resume of a routine that waits one frame at a time.
class Ticker : public Behaviour {
    ENGINE_BEHAVIOUR(Ticker, Behaviour)
public:
    std::string label = "t";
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
        if (tick != when || (!object && !behaviour)) return;
        Ref<Object> target(object ? static_cast<Object*>(object) : behaviour);
        if (object) Destroy(object);
        if (behaviour) Destroy(behaviour);
        presentAfterRequest = static_cast<bool>(target);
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
        auto* killer = GameObject::Create("Killer")->AddBehaviour<TickKiller>();
        auto* parent = GameObject::Create("Parent");
        auto* child = GameObject::Create("Child", parent);
        auto* p = parent->AddBehaviour<Ticker>();
        p->label = "p";
        auto* k = child->AddBehaviour<Ticker>();
        k->label = "c";
        world.RunFrames(2);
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
            if (t.starts_with("c.") && t != "c.destroy@3" &&
                (c.when == Tick::Frame ? !t.starts_with("c.physics") : true))
                childAfterRequest.push_back(t);
        }
        ASSERT_TRUE(sawDestroy);
        EXPECT_TRUE(childAfterRequest.empty()) << "ticks after the request: " << childAfterRequest.size()
                                               << ", first " << childAfterRequest.front();
        EXPECT_EQ(gTicks.back(), "c.destroy@3") << "the child goes last, at the end of the frame";
        if (c.wholeObject) {
            EXPECT_EQ(std::count(gTicks.begin(), gTicks.end(), "p.after@3"), 0);
        }
    }
}

namespace {
int gResets = 0;
[[maybe_unused]] const bool kCountsResets = ResetWithEachWorld([] { ++gResets; });
}  // namespace

TEST(ProcessStateTest, TheOutermostWorldResetsItWhenItBeginsAndWhenItEnds) {
    const int before = gResets;
    {
        World outer;
        EXPECT_EQ(gResets, before + 1);
        {
            World inner;  // an inner world leaves the outer one's state alone
        }
        EXPECT_EQ(gResets, before + 1);
    }
    EXPECT_EQ(gResets, before + 2);
}
