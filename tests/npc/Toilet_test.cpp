// The toilet twin: its head follows its kind, it bursts into debris and leaves its pool when it dies.
#include "npc/Toilet.h"
#include "GameFixture.h"
#include "combat/CombatTarget.h"
#include "engine/navigation/behaviours/NavigationWorld.h"
#include "engine/tween/Tween.h"
#include "frame/pools/Pools.h"
#include "npc/Spawners.h"

using namespace GameTest;

// Follows one toilet from spawn to death in a small scene written as JSON. The spawner fills its
// target of one from the pool, the kind's visual index picks the head, and a kill must swap the
// body for effects while the spawner brings in a replacement. The templates and the kind have to
// be written before the scene that names them is loaded.
class ToiletTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Tween::Install(*_world);
        Engine::Navigation::NavigationWorld::Install(*_world, {.cacheFolder = _data.Path() / "nav"});
        // Index 1 counts from zero, so of the heads h0, h1 and h2 this kind shows h1, the object
        // named Head1.
        _assets.Write("npc/second.asset.json", R"({"type": "ToiletInfo", "_visualIndex": 1, "_maxHp": 80})");
        _assets.Write("fx/boom.template.json", R"({"root": {"name": "Boom"}})");
        _assets.Write("fx/debris.template.json", R"({"root": {"name": "Debris"}})");
        // The heads and the label are given by child id, not by name. The label starts inactive,
        // so finding it active later shows that the death switched it on.
        _assets.Write("npc/toilet.template.json", R"({"root": {"name": "Toilet", "behaviours": [
            {"type": "PoolEntry"}, {"type": "StateController"},
            {"type": "Toilet", "heads": ["h0", "h1", "h2"], "explosionFX": "fx/boom.template.json",
             "toiletCrashed": "fx/debris.template.json", "nextbotExpUI": "label"},
            {"type": "ToiletAttack"}, {"type": "ToiletMovement"}, {"type": "HealthController"}, {"type": "DamageHandler"},
            {"type": "MyCombat::CombatTarget", "_isAlly": false}, {"type": "Engine::Navigation::NavMeshAgent"}],
          "children": [{"id": "h0", "name": "Head0"}, {"id": "h1", "name": "Head1"}, {"id": "h2", "name": "Head2"},
            {"id": "label", "name": "ExpLabel", "active": false, "position": [0, 2, 0],
             "behaviours": [{"type": "AddExpUI", "flyDuration": 1}]}]}})");
        // With one kind, one spawn point and a target of one, the outcome does not hang on a
        // random choice.
        scene = LoadScene("Arena", R"({"objects": [
          {"name": "Navigation", "behaviours": [{"type": "Engine::Navigation::NavMeshSurface"}]},
          {"name": "Floor", "position": [0, -0.1, 0],
           "behaviours": [{"type": "Engine::Navigation::NavBoxShape", "size": [40, 0.2, 40]}]},
          {"name": "Pools", "behaviours": [{"type": "PoolManager"}], "children": [
            {"name": "ToiletPool", "behaviours": [{"type": "Pool", "_poolType": "Toilet",
              "_template": "npc/toilet.template.json", "_capacity": 2, "_maxCapacity": 4}]}]},
          {"id": "p1", "name": "Spawn", "position": [10, 0, 10]},
          {"name": "Spawner", "behaviours": [{"type": "ToiletsSpawner", "_targetCount": 1,
            "_toiletInfos": ["npc/second.asset.json"], "_spawnPoints": ["p1"]}]}]})");
    }
    // Looks at root objects only and skips the dead, so after a kill it finds the replacement or
    // null.
    Toilet* Living() {
        for (size_t i = 0; i < scene->RootCount(); ++i)
            if (auto* t = scene->Root(i)->GetBehaviour<Toilet>(); t && !t->Health()->IsDeath) return t;
        return nullptr;
    }
    Engine::Scene* scene = nullptr;
};

TEST_F(ToiletTest, ShowsItsKindsHeadAndDiesIntoDebrisOutOfItsPool) {
    // Gives the spawner time to bring out its toilet before the test looks for it.
    _world->RunFrames(2);
    Toilet* toilet = Living();
    ASSERT_NE(toilet, nullptr);
    EXPECT_FALSE(toilet->GetGameObject().Find("Head0")->ActiveSelf());
    EXPECT_TRUE(toilet->GetGameObject().Find("Head1")->ActiveSelf());
    EXPECT_FALSE(toilet->GetGameObject().Find("Head2")->ActiveSelf());

    // These references turn false once their object is destroyed. The raw toilet pointer must not
    // be used after the frame that follows the kill.
    Engine::Ref<Engine::GameObject> body(&toilet->GetGameObject());
    Engine::Ref<Engine::GameObject> label(toilet->GetGameObject().Find("ExpLabel"));
    toilet->Health()->Kill();
    _world->Frame();
    EXPECT_FALSE(body) << "destroyed at once, never back to the pool";
    ASSERT_TRUE(label) << "the experience label outlives the body it flies from";
    EXPECT_TRUE(label->ActiveSelf());
    // The label was a child of the body and would have been destroyed with it, so it has to be
    // detached first.
    EXPECT_EQ(label->Parent(), nullptr);
    EXPECT_NE(scene->Find("Boom"), nullptr);
    EXPECT_NE(scene->Find("Debris"), nullptr);
    // False asks for the side that is not allied, the toilet's own. One means that the dead target
    // has left the count and the new one has joined it.
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetCount(false), 1) << "replaced by a fresh one";
    EXPECT_NE(Living(), nullptr);
    // 70 frames are about 1.17 s at 60 frames a second, just past the label's flight of 1 s.
    _world->RunFrames(70);
    EXPECT_FALSE(label) << "and goes once it has flown";
}
