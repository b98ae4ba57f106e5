// The kit's health and the adapter that hands the game's deaths to it.
#include "combat/CharacterHealthAdapter.h"
#include "GameFixture.h"
#include "engine/aikit/KitHealth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace GameTest;

// Tests a health counter with its own events, and the adapter that turns the death of a
// HealthController into damage on that counter. Ally carries all three behaviours, with 50 points
// in the game's health and 120 in the kit's, so the two cannot be confused. Lonely lacks the kit's
// part. The setup subscribes to Ally's kit events and records deaths and damage, which the tests
// compare with the blows they deal.
class KitHealthTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        scene = LoadScene("Allies", R"({"objects": [
            {"name": "Ally", "behaviours": [
                {"type": "HealthController", "_initSelf": true, "_startHp": 50},
                {"type": "Engine::AiKit::KitHealth", "maxHealth": 120},
                {"type": "CharacterHealthAdapter"}]},
            {"name": "Lonely", "behaviours": [
                {"type": "HealthController", "_initSelf": true, "_startHp": 50},
                {"type": "CharacterHealthAdapter"}]}]})");
        health = scene->Find("Ally")->GetBehaviour<HealthController>();
        kit = scene->Find("Ally")->GetBehaviour<Engine::AiKit::KitHealth>();
        kit->DiedEvent.Subscribe([this] { ++kitDeaths; });
        kit->DamagedEvent.Subscribe([this](int damage, int left) { damages.push_back({damage, left}); });
    }
    Engine::Scene* scene = nullptr;
    HealthController* health = nullptr;
    Engine::AiKit::KitHealth* kit = nullptr;
    int kitDeaths = 0;
    // Pairs of the damage dealt and the health left after it, in the order in which the events
    // arrived.
    std::vector<std::pair<int, int>> damages;
};

// Zero and negative damage change nothing and raise no event. The blow of 250 against 100 left is
// reported in full, while health stops at 0. The later blow of 10 hits a dead target and is
// ignored, so two events and one death remain.
TEST_F(KitHealthTest, KitHealthTakesWholeDamageStopsAtZeroAndDiesOnce) {
    EXPECT_EQ(kit->Health(), 120);
    kit->ApplyDamage(0);
    kit->ApplyDamage(-5);
    kit->ApplyDamage(20);
    EXPECT_EQ(kit->Health(), 100);
    kit->ApplyDamage(250);
    EXPECT_EQ(kit->Health(), 0);
    EXPECT_TRUE(kit->IsDead());
    kit->ApplyDamage(10);
    EXPECT_EQ(damages, (std::vector<std::pair<int, int>>{{20, 100}, {250, 0}}));
    EXPECT_EQ(kitDeaths, 1);
    kit->Revive();
    EXPECT_EQ(kit->Health(), 120);
    EXPECT_FALSE(kit->IsDead());
}

TEST_F(KitHealthTest, TheGamesDeathDealsTheKitAKillingBlowOnce) {
    _world->Frame();  // the adapter subscribes when the scene starts
    // The game's health goes from 50 to 30, which is a wound and not a death, so nothing is passed
    // on. The next 40 points exceed the 30 left and cause the killing blow.
    health->TakeDamage(20);
    EXPECT_EQ(kitDeaths, 0) << "wounds stay with the game's health";
    EXPECT_EQ(kit->Health(), 120);
    health->TakeDamage(40);
    EXPECT_EQ(damages, (std::vector<std::pair<int, int>>{{CharacterHealthAdapter::DeathDamage, 0}}));
    EXPECT_EQ(kitDeaths, 1);
    health->Kill();  // already dead: no second death, so no second blow
    EXPECT_EQ(damages.size(), 1u);

    // Revived on both sides and killed again: the kit dies again.
    health->Reset();
    // Both sides need reviving: a controller that is still dead raises no new death, and a dead
    // kit ignores damage.
    kit->Revive();
    health->Kill();
    EXPECT_EQ(kitDeaths, 2);
}

// The frame lets the adapter subscribe before the kill. With no kit health to pass the blow to,
// the adapter must log the object's name and carry on.
TEST_F(KitHealthTest, ADeathWithoutAKitHealthIsLogged) {
    _world->Frame();
    Engine::Log::Capture log;
    scene->Find("Lonely")->GetBehaviour<HealthController>()->Kill();
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "\"Lonely\" has no KitHealth"));
    EXPECT_EQ(kitDeaths, 0);
}
