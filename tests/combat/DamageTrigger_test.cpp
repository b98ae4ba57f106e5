// Damage zones: tag matching in order, one hit per entry, the authored reactions after each hit.
#include "combat/DamageTrigger.h"
#include "GameFixture.h"
#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <string>

using namespace GameTest;

class DamageTriggerTest : public WorldFixture {
protected:
    /// A walker with health moved through the zone at x = 0 along x.
    static std::string Walker(const std::string& name, const std::string& tag, float z, bool handler = true) {
        return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [-4, 1, )" +
               std::to_string(z) + R"(], "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "isKinematic": true},
            {"type": "Engine::Physics::CapsuleCollider", "radius": 0.3, "height": 1.8},
            {"type": "HealthController", "_initSelf": true, "_startHp": 100})" +
               (handler ? R"(, {"type": "DamageHandler"})" : "") + "]}";
    }
    void SetUp() override {
        WorldFixture::SetUp();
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
    float Hp(const char* name) { return scene->Find(name)->GetBehaviour<HealthController>()->Hp; }
    /// Moves every walker by `dx` per frame for `frames` frames.
    void Walk(float dx, int frames) {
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
    Walk(0.1f, 40);   // out the far side
    Walk(-0.1f, 40);  // and back in
    EXPECT_FLOAT_EQ(Hp("Human"), 70) << "leaving costs nothing; coming back in is a new entry";
}

TEST_F(DamageTriggerTest, OnlyTaggedObjectsWithAHandlerAreHitAndEachHitRunsTheReactions) {
    Walk(0.1f, 40);
    EXPECT_FLOAT_EQ(Hp("Monster"), 85) << "the first tag matches too";
    EXPECT_FLOAT_EQ(Hp("Bystander"), 100) << "no matching tag";
    EXPECT_FLOAT_EQ(Hp("Ghost"), 100);
    EXPECT_FLOAT_EQ(Hp("Meter"), 998) << "two hits, two reactions; the handler-less ghost got none";
}
