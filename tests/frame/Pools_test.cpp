// Object pools: reuse, limits, the first pool of a type, pooled entries and their activators.
#include "frame/pools/Pools.h"
#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/testing/CallRecorder.h"
#include "frame/SimpleActivator.h"
#include "frame/SimplePoolEntry.h"

using namespace GameTest;

namespace {

// Notes every time its object is enabled.
class Observed : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(Observed, Engine::Behaviour)
public:
    // Static so that every pooled copy reports to the same recorder, including copies made later.
    // It carries over between tests, so SetUp clears it.
    static inline Engine::Testing::CallRecorder calls;
    void OnEnable() override { calls.Record(GetGameObject().Name() + ".enable"); }
};

}  // namespace

ENGINE_REGISTER(Observed) {}

class PoolsTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Observed::calls.Clear();
        // The two templates have different root names, which lets a test tell from a spawned
        // object which pool made it. Only the second one has a timer and can go back to its pool
        // unaided.
        _assets.Write("t/monster.template.json", R"({"root": {"name": "Monster",
            "behaviours": [{"type": "PoolEntry"}, {"type": "Observed"}]}})");
        _assets.Write("t/blink.template.json", R"({"root": {"name": "Blink",
            "behaviours": [{"type": "SimplePoolEntry"}, {"type": "SimpleActivator", "_hideDelay": 0.5}]}})");
    }
    // The pools argument is a comma-separated run of JSON objects. They become children of the
    // PoolManager's object, so tests look for them with GetBehaviourInChildren.
    Engine::Scene* Pools(const std::string& pools) {
        return LoadScene("Map", R"({"objects": [{"name": "Pools", "behaviours": [{"type": "PoolManager"}],
                                    "children": [)" +
                                    pools + "]}]}");
    }
    static std::string PoolJson(const char* type, const char* tmpl, int capacity, int max) {
        return std::string(R"({"behaviours": [{"type": "Pool", "_poolType": ")") + type +
               R"(", "_template": ")" + tmpl + R"(", "_capacity": )" + std::to_string(capacity) +
               R"(, "_maxCapacity": )" + std::to_string(max) + "}]}";
    }
};

TEST_F(PoolsTest, ReturnedObjectsBeyondTheLimitAreDestroyedAndEmptyStoreCreates) {
    // With a capacity of 0 nothing is stored at first, so all three spawns have to create an
    // object. The limit of 2 then leaves no room for the third return.
    Engine::Scene* s = Pools(PoolJson("Nextbot", "t/monster.template.json", 0, 2));
    Pool* pool = s->Find("Pools")->GetBehaviourInChildren<Pool>();
    IPoolObject* taken[3];
    for (auto*& t : taken) {
        t = PoolManager::SpawnObject(PoolType::Nextbot);
        ASSERT_NE(t, nullptr);
    }
    EXPECT_TRUE(Observed::calls.Were({"Monster.enable", "Monster.enable", "Monster.enable"}));
    // The Ref is taken while the object is alive and turns false once it is destroyed, which a raw
    // pointer could not show. After the frame below, taken[2] must not be dereferenced.
    Engine::Ref<Engine::Behaviour> third(dynamic_cast<Engine::Behaviour*>(taken[2]));
    for (auto* t : taken)
        static_cast<PoolEntry*>(t)->Kill();
    EXPECT_EQ(pool->StoredCount(), 2u);
    EXPECT_FALSE(static_cast<PoolEntry*>(taken[0])->GetGameObject().ActiveSelf());
    _world->Frame();
    EXPECT_FALSE(third) << "the third was destroyed";

    // Reuse: the next spawn hands back a stored object, enabled again.
    IPoolObject* again = PoolManager::SpawnObject(PoolType::Nextbot);
    // Either stored object will do: the test does not fix the order in which they are reused.
    EXPECT_TRUE(again == taken[0] || again == taken[1]);
    EXPECT_TRUE(static_cast<PoolEntry*>(again)->GetGameObject().ActiveSelf());
    EXPECT_EQ(pool->StoredCount(), 1u);
    // Pooled objects belong to the scene that was active when they were made.
    EXPECT_EQ(static_cast<PoolEntry*>(again)->GetGameObject().GetScene(), s);
}

TEST_F(PoolsTest, OnlyTheFirstPoolOfATypeIsUsedAndAMissingTypeLogs) {
    Engine::Scene* s = Pools(PoolJson("Toilet", "t/monster.template.json", 1, 5) + "," +
                             PoolJson("Toilet", "t/blink.template.json", 1, 5));
    // Three spawns go past the capacity of 1, so the first pool must keep serving even when its
    // store is empty instead of giving way to the second.
    for (int i = 0; i < 3; ++i) {
        // The cast goes sideways from the pool interface to the behaviour. It yields null for a
        // null input as well, so the assertion below covers a failed spawn too.
        auto* spawned = dynamic_cast<Engine::Behaviour*>(PoolManager::SpawnObject(PoolType::Toilet));
        ASSERT_NE(spawned, nullptr);
        EXPECT_EQ(spawned->GetGameObject().Name(), "Monster");
    }
    (void)s;
    Engine::Log::Capture log;
    EXPECT_EQ(PoolManager::SpawnObject(PoolType::AudioPlayer), nullptr);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "No pool found for type AudioPlayer."));
}

TEST_F(PoolsTest, SimpleEntryReturnsAfterItsDelayAndASecondHandOutRestartsTheTimer) {
    Engine::Scene* s = Pools(PoolJson("Nextbot", "t/blink.template.json", 1, 5));
    Pool* pool = s->Find("Pools")->GetBehaviourInChildren<Pool>();
    auto* entry = static_cast<SimplePoolEntry*>(PoolManager::SpawnObject(PoolType::Nextbot));
    ASSERT_NE(entry, nullptr);
    _world->RunFrames(20);  // 1/3 s
    entry->Enable(true);    // handed out again: the 0.5 s start over
    _world->RunFrames(20);
    // 40 frames (0.67 s) have passed since the first hand-out but only 20 (0.33 s) since the
    // second, so an unrestarted timer would have hidden it by now. The 12 frames below bring the
    // second to 0.53 s.
    EXPECT_TRUE(entry->GetGameObject().ActiveSelf());
    EXPECT_EQ(pool->StoredCount(), 0u);
    _world->RunFrames(12);
    EXPECT_FALSE(entry->GetGameObject().ActiveSelf());
    EXPECT_EQ(pool->StoredCount(), 1u) << "it returned itself to the pool";
}

TEST_F(PoolsTest, KillingAnEntryNoPoolHandedOutDoesNothing) {
    Engine::Scene* s =
        LoadScene("Map", R"({"objects": [{"name": "Placed", "behaviours": [{"type": "PoolEntry"}]}]})");
    auto* entry = s->Find("Placed")->GetBehaviour<PoolEntry>();
    // The entry was placed by the scene, so it has no pool to return to. The frame that follows
    // would bring out a delayed destruction.
    entry->Kill();
    _world->Frame();
    EXPECT_TRUE(entry->GetGameObject().ActiveSelf());
}

TEST_F(PoolsTest, ActivatorShowWhileShownOnlyRestartsTheTimer) {
    Engine::Scene* s = LoadScene("Map", R"({"objects": [{"name": "Hint", "active": false,
        "behaviours": [{"type": "SimpleActivator", "_hideDelay": 1}]}]})");
    auto* activator = s->Find("Hint")->GetBehaviour<SimpleActivator>();
    int hidden = 0;
    // The object starts inactive, so this call also switches it on. The later Show passes no
    // callback, yet this one must still run, and only once.
    activator->Show([&] { ++hidden; });
    _world->RunFrames(45);
    activator->Show();
    _world->RunFrames(45);
    // 90 frames are 1.5 s after the first Show but 0.75 s after the second. The next 20 frames
    // take the second to 1.08 s, past the delay of 1.
    EXPECT_TRUE(activator->GetGameObject().ActiveSelf()) << "hidden 1 s after the last Show, not the first";
    _world->RunFrames(20);
    EXPECT_FALSE(activator->GetGameObject().ActiveSelf());
    EXPECT_EQ(hidden, 1);
}
