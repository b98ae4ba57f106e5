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

Testing::CallRecorder gCalls;

class Recorder : public Behaviour {
    ENGINE_BEHAVIOUR(Recorder, Behaviour)
public:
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

class LifecycleTest : public Testing::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        gCalls.Clear();
    }
};

TEST_F(LifecycleTest, CreateEnableNowStartNextFrameThenTicks) {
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
    EXPECT_TRUE(child->ActiveSelf());
    gCalls.Clear();
    _world->Frame();
    EXPECT_TRUE(gCalls.Empty());
    parent->SetActive(true);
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
    r->SetEnabled(false);
    o->SetActive(true);
    _world->RunFrames(2);
    EXPECT_TRUE(gCalls.Were({"r.create"}));
    r->SetEnabled(true);
    _world->Frame();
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
    _world->Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rref);
    EXPECT_EQ(gCalls.Calls().back(), "r.destroy");
    EXPECT_EQ(gCalls.Calls()[gCalls.Calls().size() - 2], "r.disable");
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
    auto* o = GameObject::Create("Later");
    Ref<GameObject> ref(o);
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
        victim = nullptr;
    }
};
}  // namespace
ENGINE_REGISTER(Killer) {}

TEST_F(LifecycleTest, ABehaviourDestroyedDuringAFrameGetsNoFurtherTicks) {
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
