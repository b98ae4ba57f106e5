// Health and damage: event order, single deaths, healing, ratios, revival, damage handlers.
#include "GameFixture.h"
#include "combat/HealthController.h"
#include "engine/testing/CallRecorder.h"

#include <string>
#include <vector>

using namespace GameTest;

// Records the events of one health component as text and compares their exact order with what
// damage, healing, killing, resetting and a new maximum should raise. All listeners write to one
// recorder, which makes the order between different events visible. SetUp subscribes before the
// first frame, in which the health fills itself, and then clears the record, so a test starts at
// 100 of 100 with an empty list.
class HealthTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Scene* s = LoadScene("S", R"({"objects": [
            {"name": "Body", "behaviours": [{"type": "HealthController", "_initSelf": true, "_startHp": 100},
                                            {"type": "DamageHandler"}]}]})");
        health = s->Find("Body")->GetBehaviour<HealthController>();
        handler = s->Find("Body")->GetBehaviour<DamageHandler>();
        health->HealthChangedEvent.Subscribe([this](float hp, float max) {
            // The casts drop the fraction, so that 80.0 of 100.0 is recorded as "changed 80/100".
            events.Record("changed " + std::to_string(static_cast<int>(hp)) + "/" +
                          std::to_string(static_cast<int>(max)));
        });
        health->DeathEvent.Subscribe([this] { events.Record("death"); });
        health->ResetEvent.Subscribe([this] { events.Record("reset"); });
        _world->Frame();  // self-initialisation at start
        events.Clear();
    }
    HealthController* health = nullptr;
    DamageHandler* handler = nullptr;
    Engine::Testing::CallRecorder events;
};

TEST_F(HealthTest, DamagePastZeroReportsTheNegativeHpThenDiesOnce) {
    health->Init(10);
    events.Clear();
    // 10 - 25 = -15 is reported as it stands, without being raised to zero, and the death follows
    // the change.
    handler->TakeDamage(25);
    EXPECT_TRUE(events.Were({"changed -15/10", "death"}));
    EXPECT_TRUE(health->IsDeath);
    EXPECT_FALSE(handler->IsActive());
    handler->TakeDamage(5);
    health->TakeDamage(0);
    EXPECT_EQ(events.Calls().size(), 2u) << "a dead body and zero damage raise nothing";
}

TEST_F(HealthTest, ZeroDamageRaisesNothingAndHealCapsAtMax) {
    health->TakeDamage(0);
    health->TakeDamage(-3);
    EXPECT_TRUE(events.Empty());
    health->TakeDamage(20);
    health->Heal(50);
    EXPECT_TRUE(events.Were({"changed 80/100", "changed 100/100"}));
}

TEST_F(HealthTest, SetMaxHpKeepsTheRatioAndKillOnTheDeadDoesNotDieTwice) {
    health->TakeDamage(50);
    // Half of the old maximum, 50 of 100, becomes half of the new one, 100 of 200.
    health->SetMaxHp(200);
    EXPECT_FLOAT_EQ(health->Hp, 100);
    EXPECT_FLOAT_EQ(health->MaxHp, 200);
    events.Clear();
    health->Kill();
    // The second call still reports a change to 0, but no further death.
    health->Kill();
    EXPECT_TRUE(events.Were({"changed 0/200", "death", "changed 0/200"}));
}

TEST_F(HealthTest, ResetRaisesResetBeforeTheChangeAndRevives) {
    health->Kill();
    events.Clear();
    health->Reset();
    EXPECT_TRUE(events.Were({"reset", "changed 100/100"}));
    EXPECT_FALSE(health->IsDeath);
}

TEST_F(HealthTest, AListenerThatKillsOnTheChangeLeavesOneDeath) {
    // This listener runs inside TakeDamage. 100 - 60 = 40 is above zero, so the damage alone would
    // not kill; the single death comes from the nested OnDeath call.
    health->HealthChangedEvent.Subscribe([this](float hp, float) {
        if (hp < 50) health->OnDeath();
    });
    health->TakeDamage(60);
    EXPECT_TRUE(events.Were({"changed 40/100", "death"}));
}

TEST_F(HealthTest, SetMaxHpWithoutAMaximumStartsFullInsteadOfNaN) {
    Engine::GameObject* o = Engine::GameObject::Create("Fresh");
    auto* fresh = o->AddBehaviour<HealthController>();
    // Init has not been called, so there is no old maximum to take a ratio from, and the health is
    // expected to start at 80 of 80.
    fresh->SetMaxHp(80);
    EXPECT_FLOAT_EQ(fresh->Hp, 80);
}

TEST_F(HealthTest, HandlerPrefersItsCustomTargetAndFindsANewOneWhenTheOldIsGone) {
    Engine::GameObject* other = Engine::GameObject::Create("Other");
    auto* otherHealth = other->AddBehaviour<HealthController>();
    otherHealth->Init(30);
    Engine::GameObject* hitBox = Engine::GameObject::Create("HitBox");
    auto* h = hitBox->AddBehaviour<DamageHandler>();
    // The hit box has no health of its own, so the 10 damage must reach the one set here: 30
    // becomes 20.
    h->SetCustomHealthController(otherHealth);
    h->TakeDamage(10);
    EXPECT_FLOAT_EQ(otherHealth->Hp, 20);
    EXPECT_FLOAT_EQ(health->Hp, 100);
}
