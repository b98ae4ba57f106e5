// The combat-target registry: membership by enabled state, counts and nearest queries by side.
#include "combat/CombatTarget.h"
#include "GameFixture.h"

using namespace GameTest;
using MyCombat::CombatTarget;
using MyCombat::CombatTargetsHolder;

// Builds combat targets from small JSON scenes, each an object with 100 health and a side, and
// checks what the static registry reports about them. Make loads one scene per target, so the
// order of the Make calls is the registration order that decides ties. The tests then change
// death, invulnerability and active state, and compare the counts and nearest queries, which skip
// unavailable targets, with RegisteredCount, which still includes them.
class CombatTargetTest : public WorldFixture {
protected:
    CombatTarget* Make(const char* name, bool ally, Engine::Vector3 at) {
        const std::string json =
            std::string(R"({"objects": [{"name": ")") + name + R"(", "position": [)" + std::to_string(at.x) +
            "," + std::to_string(at.y) + "," + std::to_string(at.z) +
            R"(], "behaviours": [{"type": "HealthController", "_initSelf": true, "_startHp": 100},
                                 {"type": "MyCombat::CombatTarget", "_isAlly": )" +
            (ally ? "true" : "false") + "}]}]}";
        Engine::Scene* s = LoadScene(name, json);
        return s->Find(name)->GetBehaviour<CombatTarget>();
    }
};

TEST_F(CombatTargetTest, CountsAndNearestFollowSideDeathAndInvulnerability) {
    CombatTarget* a = Make("A", true, {0, 0, 5});
    CombatTarget* b = Make("B", true, {0, 0, -5});
    CombatTarget* enemy = Make("E", false, {0, 0, 1});
    _world->Frame();  // starts: death and revival subscriptions
    EXPECT_EQ(CombatTargetsHolder::GetCount(true), 2);
    EXPECT_EQ(CombatTargetsHolder::GetCount(false), 1);
    EXPECT_EQ(CombatTargetsHolder::GetNearestTarget({0, 0, 0}, true), a)
        << "equal distance: first registered";
    // From z = -1 the distances are 4 to b and 6 to a, so distance decides before registration
    // order does.
    EXPECT_EQ(CombatTargetsHolder::GetNearestTarget({0, 0, -1}, true), b);
    EXPECT_EQ(CombatTargetsHolder::GetNearestTarget({0, 0, 0}, false), enemy);

    a->Health()->Kill();
    EXPECT_EQ(CombatTargetsHolder::GetCount(true), 1);
    // The query point is a's own position, so a would win at distance 0 if the dead were still
    // considered.
    EXPECT_EQ(CombatTargetsHolder::GetNearestTarget({0, 0, 5}, true), b);
    a->Health()->Init(100);
    EXPECT_TRUE(a->IsDead()) << "only a reset clears the dead mark";
    a->Health()->Reset();
    EXPECT_FALSE(a->IsDead());

    // a is alive again after its reset, so the count of 1 below is a alone.
    b->SetInvulnerable(true);
    EXPECT_EQ(CombatTargetsHolder::GetCount(true), 1);
    EXPECT_EQ(CombatTargetsHolder::RegisteredCount(), 3u) << "unavailable targets stay registered";
    b->SetInvulnerable(false);

    enemy->Health()->Kill();
    EXPECT_EQ(CombatTargetsHolder::GetNearestTarget({0, 0, 0}, false), nullptr);
    EXPECT_EQ(CombatTargetsHolder::GetCount(false), 0);
}

TEST_F(CombatTargetTest, DisablingRemovesAndReEnablingAppendsAtTheEnd) {
    CombatTarget* a = Make("A", true, {0, 0, 5});
    CombatTarget* b = Make("B", true, {0, 0, -5});
    a->Register();  // twice: one entry
    EXPECT_EQ(CombatTargetsHolder::RegisteredCount(), 2u);
    a->GetGameObject().SetActive(false);
    EXPECT_EQ(CombatTargetsHolder::RegisteredCount(), 1u);
    // Both targets are 5 units from the origin, so the new order of entries shows only through the
    // tie: a now stands behind b.
    a->GetGameObject().SetActive(true);
    EXPECT_EQ(CombatTargetsHolder::GetNearestTarget({0, 0, 0}, true), b) << "re-enabled: now loses the tie";
    Engine::Destroy(&b->GetGameObject());
    _world->Frame();
    EXPECT_EQ(CombatTargetsHolder::RegisteredCount(), 1u)
        << "an unloaded or destroyed target unregistered itself";
}
