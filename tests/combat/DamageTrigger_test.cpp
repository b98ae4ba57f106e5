// Damage zones: tag matching in order, one hit per entry, the authored reactions after each hit.
#include "combat/DamageTrigger.h"
#include "GameFixture.h"
#include "combat/HealthController.h"
#include "combat/IAddExpLabel.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Scene.h"

#include <iterator>
#include <string>

using namespace GameTest;

/// Stands in for a character's floating experience label: counts the times it was asked to show.
class ExpLabelCounter : public Engine::Behaviour, public IAddExpLabel {
    ENGINE_BEHAVIOUR(ExpLabelCounter, Engine::Behaviour)
public:
    void ShowAddExpUI() override { ++shown; }
    int shown = 0;
};
// No fields are listed because a scene only has to name the type; the counter is written by code
// alone.
ENGINE_REGISTER(ExpLabelCounter) {}

class DamageTriggerTest : public WorldFixture {
protected:
    /// A walker with health moved through the zone at x = 0 along x.
    static std::string Walker(const std::string& name, const std::string& tag, float z, bool handler = true) {
        // The text is spliced from raw pieces around the name, the tag and the lane's z. With
        // handler false the DamageHandler is left out but the health stays, so a hit that is not
        // taken can still be read as an unchanged 100.
        return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [-4, 1, )" +
               std::to_string(z) + R"(], "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "isKinematic": true},
            {"type": "Engine::Physics::CapsuleCollider", "radius": 0.3, "height": 1.8},
            {"type": "HealthController", "_initSelf": true, "_startHp": 100})" +
               (handler ? R"(, {"type": "DamageHandler"})" : "") + "]}";
    }
    void SetUp() override {
        WorldFixture::SetUp();
        // The zone reaches from -0.5 to 0.5 in x and from -10 to 10 in z, so it covers the lanes
        // at z = -3, 0, 3 and 6 alike. Each reaction takes 1 from the Meter's 1000, which makes
        // the lost health a count of reactions.
        scene = LoadScene("Zone", R"({"objects": [
            {"name": "Meter", "behaviours": [{"type": "HealthController", "id": "meter", "_initSelf": true,
                                              "_startHp": 1000}]},
            {"name": "Zone", "position": [0, 1, 0], "behaviours": [
                {"type": "Engine::Physics::BoxCollider", "isTrigger": true, "size": [1, 2, 20]},
                {"type": "DamageTrigger", "_tags": ["Monster", "Human"], "_damage": 15,
                 "onDamageEvent": [{"target": "meter", "method": "TakeDamage", "arg": 1}]}]},
            )" + Walker("Human", "Human", 0) +
                                      "," + Walker("Monster", "Monster", 3) + "," +
                                      Walker("Bystander", "Untagged", -3) + "," +
                                      Walker("Ghost", "Human", 6, false) + "]}");
        _world->Frame();  // self-initialisation of the healths
    }
    // The name must be that of an object in the scene with a HealthController, as the result of
    // the lookup is used directly.
    float Hp(const char* name) { return scene->Find(name)->GetBehaviour<HealthController>()->Hp; }
    /// Moves every walker by `dx` per frame for `frames` frames.
    void Walk(float dx, int frames) {
        // All four walkers are moved before the frame runs, so they meet the zone in the same
        // frame and differ only in tag, handler and lane.
        for (int i = 0; i < frames; ++i) {
            for (const char* name : {"Human", "Monster", "Bystander", "Ghost"}) {
                Engine::Transform& t = scene->Find(name)->GetTransform();
                t.SetPosition(t.Position() + Engine::Vector3(dx, 0, 0));
            }
            _world->Frame();
        }
    }
    Engine::Scene* scene = nullptr;
};

TEST_F(DamageTriggerTest, AnObjectWithTheSecondTagIsDamagedOncePerEntry) {
    Walk(0.1f, 40);  // to x = 0, inside the zone
    EXPECT_FLOAT_EQ(Hp("Human"), 85);
    Walk(0.0f, 60);  // standing inside
    EXPECT_FLOAT_EQ(Hp("Human"), 85) << "staying inside does not repeat the damage";
    // Forty steps of 0.1 carry the walker 4 units on to x = 4, well past the zone's edge at 0.5
    // plus the capsule's radius of 0.3, so the exit is complete before it turns round.
    Walk(0.1f, 40);   // out the far side
    Walk(-0.1f, 40);  // and back in
    EXPECT_FLOAT_EQ(Hp("Human"), 70) << "leaving costs nothing; coming back in is a new entry";
}

TEST_F(DamageTriggerTest, OnlyTaggedObjectsWithAHandlerAreHitAndEachHitRunsTheReactions) {
    Walk(0.1f, 40);
    EXPECT_FLOAT_EQ(Hp("Monster"), 85) << "the first tag matches too";
    EXPECT_FLOAT_EQ(Hp("Bystander"), 100) << "no matching tag";
    EXPECT_FLOAT_EQ(Hp("Ghost"), 100);
    // Human and Monster each cost the Meter 1, so 1000 becomes 998; a reaction for the Ghost would
    // make it 997.
    EXPECT_FLOAT_EQ(Hp("Meter"), 998) << "two hits, two reactions; the handler-less ghost got none";
}

// Adds nothing to the base fixture, because its test builds a scene of its own with one zone and
// one walker per case.
class DamageTriggerLabelTest : public WorldFixture {};

TEST_F(DamageTriggerLabelTest, ThePlayersZoneShowsTheLabelOnTheHitObjectOrAboveItOnEveryHit) {
    // Side by side, one lane each: the label on the collider's own object, on its parent (the collider on
    // a child), a zone that is not the player's, and a walker already dead (no hit, no reaction at all).
    const struct {
        bool isPlayer;
        // When true the label sits on the walker's root, above the object with the collider; when
        // false it sits on the HitBox child itself.
        bool labelOnParent;
        // Such a walker is killed before it starts to move, so both of its entries must leave
        // label, health and Meter alone.
        bool dead;
        // Expected number of ShowAddExpUI calls after the two entries that each walker makes.
        int shown;
    } cases[] = {
        {true, false, false, 2}, {true, true, false, 2}, {false, false, false, 0}, {true, false, true, 0}};
    // One Meter serves all lanes, so its final value adds up the reactions of every case.
    std::string objects = R"({"name": "Meter", "behaviours": [{"type": "HealthController", "id": "meter",
                                  "_initSelf": true, "_startHp": 1000}]})";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Lanes lie 10 apart in z while a zone is only 2 deep, so each walker can touch no zone
        // but its own.
        const std::string n = std::to_string(i), z = std::to_string(10 * i);
        const std::string label = R"(, {"type": "ExpLabelCounter"})";
        // Each lane's text starts with a comma, so it can be appended straight after the Meter or
        // the lane before it.
        objects += R"(, {"name": "Zone)" + n + R"(", "position": [0, 1, )" + z +
                   R"(], "behaviours": [
            {"type": "Engine::Physics::BoxCollider", "isTrigger": true, "size": [1, 2, 2]},
            {"type": "DamageTrigger", "_tags": ["Human"], "_damage": 1, "isPlayer": )" +
                   (c.isPlayer ? "true" : "false") + R"(,
             "onDamageEvent": [{"target": "meter", "method": "TakeDamage", "arg": 1}]}]},
          {"name": "Walker)" +
                   n + R"(", "position": [-4, 0, )" + z + R"(], "behaviours": [
            {"type": "HealthController", "id": "hp)" +
                   n + R"(", "_initSelf": true, "_startHp": 100})" + (c.labelOnParent ? label : "") + R"(],
           "children": [{"name": "HitBox", "tag": "Human", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "isKinematic": true},
            {"type": "Engine::Physics::CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "DamageHandler", "_customHealthController": "hp)" +
                   n + R"("})" + (c.labelOnParent ? "" : label) + "]}]}";
    }
    Engine::Scene* scene = LoadScene("Lanes", R"({"objects": [)" + objects + "]}");
    ASSERT_NE(scene, nullptr);
    _world->Frame();  // self-initialisation of the healths
    // The killing waits for the frame above, in which the healths fill themselves, so that death
    // is the last thing to happen to them before the walk.
    for (size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].dead)
            scene->Find("Walker" + std::to_string(i))->GetBehaviour<HealthController>()->Kill();
    // Moves the root of each walker; the HitBox child with the collider is carried along by its
    // parent.
    auto walk = [&](float dx, int frames) {
        for (int f = 0; f < frames; ++f) {
            for (size_t i = 0; i < std::size(cases); ++i) {
                Engine::Transform& t = scene->Find("Walker" + std::to_string(i))->GetTransform();
                t.SetPosition(t.Position() + Engine::Vector3(dx, 0, 0));
            }
            _world->Frame();
        }
    };
    walk(0.1f, 40);   // in
    walk(0.1f, 40);   // out the far side
    walk(-0.1f, 40);  // and back in: a second hit
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        Engine::GameObject* walker = scene->Find("Walker" + std::to_string(i));
        // The label is looked up exactly where the case placed it, since the other object has none
        // and would give null.
        Engine::GameObject* holder = cases[i].labelOnParent ? walker : walker->Find("HitBox");
        const ExpLabelCounter* label = holder->GetBehaviour<ExpLabelCounter>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->shown, cases[i].shown);
        EXPECT_FLOAT_EQ(walker->GetBehaviour<HealthController>()->Hp, cases[i].dead ? 0 : 98)
            << "two hits for the living either way";
    }
    // Three living lanes with two entries each make 3 x 2 = 6 reactions of 1 damage, which leaves
    // 994.
    EXPECT_FLOAT_EQ(scene->Find("Meter")->GetBehaviour<HealthController>()->Hp, 1000 - 6)
        << "two reactions in each living lane, none for the dead";
}
