// NPC guns: bursts at their fire delay and no faster, the cool-down after them, how a burst ends early,
// and the spread cone of their shots.
#include "combat/Weapon.h"
#include "GameFixture.h"
#include "combat/HealthController.h"
#include "combat/MyProjectile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace GameTest;

// Fires guns at a target in a small physics scene and checks when shots, attack ends and
// cool-downs fall in game time. Arm writes a weapon file, loads a range with gun and target and
// subscribes to the weapon's events, which record the game time of each shot and each attack end;
// a test then attacks, steps frames and compares the records with the start time. Arm must come
// first, since it sets the scene, the weapon and the start. It does not empty the recorded times,
// so a test that arms several guns and reads them has to clear them itself.
class WeaponTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Tween::Install(*_world);
        Engine::Physics::PhysicsWorld::Install(*_world);
        // Without gravity a bullet keeps the direction it was fired in, which the hits on the
        // target and the measured angles depend on.
        _assets.Write("combat/bullet.template.json", R"({"root": {"name": "Bullet", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "mass": 0.01, "useGravity": false, "continuous": true},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.05},
            {"type": "MyProjectile"}]}})");
        _assets.Write(
            "combat/bullet.asset.json",
            R"({"type": "ProjectileInfo", "_damage": 7, "_projectileTemplate": "combat/bullet.template.json"})");
    }

    /// A gun at the origin with the weapon data `info` (fields of a MyWeaponInfo file) and a target with
    /// health 20 units ahead of its muzzle.
    void Arm(const std::string& info) {
        // The running number gives each gun a weapon file and a map of its own, so arming again
        // within one test cannot pick up the data of the gun before.
        const std::string path = "combat/gun" + std::to_string(++_guns) + ".asset.json";
        // The comma is written only when there are extra fields; an empty info leaves a valid file
        // with the weapon's default values.
        _assets.Write(path, R"({"type": "MyWeaponInfo", "_projectileInfo": "combat/bullet.asset.json")" +
                                (info.empty() ? "" : ", " + info) + "}");
        // The muzzle ends up at (0, 1, 0.5) in the world and the target at (0, 1, 20.5). The
        // spread test repeats the muzzle position as a constant, so the two must change together.
        scene = LoadScene("Range" + std::to_string(_guns), R"({"objects": [
            {"name": "Gun", "position": [0, 1, 0], "behaviours": [
                {"type": "MyWeapon::Weapon", "_weaponInfo": ")" +
                                                               path + R"(", "_muzzleTransform": "muzzle",
                 "_muzzleFlashFX": "flash"}],
             "children": [{"id": "muzzle", "name": "Muzzle", "position": [0, 0, 0.5]},
                          {"id": "flash", "name": "Flash", "active": false}]},
            {"name": "Target", "position": [0, 1, 20.5], "behaviours": [
                {"type": "Engine::Physics::BoxCollider", "size": [2, 2, 1]},
                {"type": "HealthController", "_initSelf": true, "_startHp": 100}, {"type": "DamageHandler"}]}]})");
        weapon = scene->Find("Gun")->GetBehaviour<MyWeapon::Weapon>();
        ASSERT_NE(weapon, nullptr);
        weapon->ShotFireEvent.Subscribe([this] { shotTimes.push_back(Engine::Time::GameTime()); });
        weapon->AttackEndEvent.Subscribe([this] { endTimes.push_back(Engine::Time::GameTime()); });
        _world->Frame();  // start: the target's health initialises itself
        // Read after the start frame, so the times in the tests count from the moment an attack
        // can first be made.
        start = Engine::Time::GameTime();
    }
    Engine::Transform* Target() { return &scene->Find("Target")->GetTransform(); }
    float TargetHp() { return scene->Find("Target")->GetBehaviour<HealthController>()->Hp; }
    /// Runs frames until `seconds` of game time have passed since Arm.
    void RunTo(double seconds) {
        // The margin absorbs rounding in the summed frame times; without it a total a hair short
        // of the target would cost an extra frame.
        while (Engine::Time::GameTime() - start < seconds - 1e-6)
            _world->Frame();
    }

    Engine::Scene* scene = nullptr;
    MyWeapon::Weapon* weapon = nullptr;
    std::vector<double> shotTimes;
    std::vector<double> endTimes;
    double start = 0;
    int _guns = 0;
};

// The length of one world step, used as the tolerance of the timing checks: an event can be
// noticed only on a frame, so it may come up to a frame late.
constexpr double Frame = 1.0 / 60.0;

TEST_F(WeaponTest, ADefaultBurstIsThreeShotsAFireDelayApartThenACoolDownAndAttacksMeanwhileAreIgnored) {
    Arm("");
    weapon->Attack(Target());
    ASSERT_EQ(shotTimes.size(), 1u) << "the first shot is fired inside Attack";
    // Asking again every frame neither queues nor speeds up anything.
    while (Engine::Time::GameTime() - start < 2.85) {
        EXPECT_FALSE(weapon->IsReady()) << "at " << Engine::Time::GameTime() - start;
        weapon->Attack(Target());
        _world->Frame();
    }
    ASSERT_EQ(shotTimes.size(), 3u);
    for (size_t i = 1; i < shotTimes.size(); ++i) {
        // The bounds are uneven on purpose: a shot may slip by one frame but may not come early.
        EXPECT_GE(shotTimes[i] - shotTimes[i - 1], 0.3 - 1e-6) << "never faster than the fire delay";
        EXPECT_LE(shotTimes[i] - shotTimes[i - 1], 0.3 + Frame + 1e-6);
    }
    ASSERT_EQ(endTimes.size(), 1u);
    EXPECT_NEAR(endTimes[0] - start, 0.9, 3 * Frame);
    RunTo(2.95);
    EXPECT_TRUE(weapon->IsReady()) << "ready 0.9 s + 2 s after the attack";
    EXPECT_FLOAT_EQ(TargetHp(), 100 - 3 * 7) << "every projectile hit once with the data's damage";
    EXPECT_FALSE(scene->Find("Gun/Flash")->ActiveSelf()) << "the muzzle flash is shown only briefly";
}

// One way for a burst to end: the weapon data, the moment the target goes away and the expected
// shots, end events and time of readiness.
struct EndingCase {
    const char* name;
    std::string info;
    /// Shots after which the target is destroyed; -1 keeps it.
    int destroyTargetAfter;
    size_t shots;
    size_t attackEnds;
    /// Seconds after the attack at which the weapon is ready again.
    double readyAt;
};

TEST_F(WeaponTest, ABurstEndsAsItsDataAndItsTargetSay) {
    // An attack with no shots still reports its end, while one that loses or lacks its target does
    // not. With the target gone after the first shot, the gun notices at the next shot's time,
    // 0.3, and then cools down for 1 second, which makes 1.3. Two shots at 0.1 with no cool-down
    // give 0.2, and a negative cool-down counts as none.
    const std::vector<EndingCase> cases = {
        {"no shots", R"("_attackShotsCount": 0, "_attackDelay": 1)", -1, 0, 1, 1.0},
        {"target gone mid-burst", R"("_attackDelay": 1)", 1, 1, 0, 0.3 + 1.0},
        {"no target", R"("_attackDelay": 1)", 0, 0, 0, 1.0},
        {"no cool-down", R"("_attackShotsCount": 2, "_fireDelay": 0.1, "_attackDelay": 0)", -1, 2, 1, 0.2},
        {"negative cool-down", R"("_attackShotsCount": 1, "_fireDelay": 0.1, "_attackDelay": -3)", -1, 1, 1,
         0.1},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        shotTimes.clear();
        endTimes.clear();
        Arm(c.info);
        weapon->Attack(c.destroyTargetAfter == 0 ? nullptr : Target());
        bool destroyed = c.destroyTargetAfter == 0;
        // The extra half second ends the wait if the gun never becomes ready, and the check after
        // the loop then fails.
        while (Engine::Time::GameTime() - start < c.readyAt + 0.5 && !weapon->IsReady()) {
            // The cast to int lets -1 mean never, as no count of shots equals it. The first shot
            // is fired inside Attack, so a value of 1 removes the target on the first pass, before
            // any frame has run.
            if (!destroyed && static_cast<int>(shotTimes.size()) == c.destroyTargetAfter) {
                _world->Destroy(scene->Find("Target"));
                destroyed = true;
            }
            _world->Frame();
        }
        EXPECT_TRUE(weapon->IsReady());
        EXPECT_NEAR(Engine::Time::GameTime() - start, c.readyAt, 3 * Frame);
        EXPECT_EQ(shotTimes.size(), c.shots);
        EXPECT_EQ(endTimes.size(), c.attackEnds);
    }
}

TEST_F(WeaponTest, ForceStopWhileReadyStartsAFullCoolDown) {
    Arm(R"("_attackDelay": 0.5)");
    weapon->ForceStop();
    EXPECT_FALSE(weapon->IsReady());
    weapon->Attack(Target());
    EXPECT_TRUE(shotTimes.empty()) << "an attack during the cool-down is ignored";
    // The checks at 0.45 and 0.55 bracket the cool-down of 0.5 seconds, counted from the
    // ForceStop.
    RunTo(0.45);
    EXPECT_FALSE(weapon->IsReady());
    RunTo(0.55);
    EXPECT_TRUE(weapon->IsReady());
    EXPECT_TRUE(endTimes.empty());
}

TEST_F(WeaponTest, ShotsStayInsideTheSpreadConeAndUseIt) {
    // The deviation on each of two axes is at most the spread; combined, at most √2 times it.
    for (float spread : {0.0f, 0.25f, 2.0f, 10.0f, 30.0f, -5.0f}) {
        SCOPED_TRACE(spread);
        Arm(R"("_attackShotsCount": 40, "_fireDelay": 0.01, "_attackDelay": 0, "_spread": )" +
            std::to_string(spread));
        // The direct line from muzzle to target, which is the axis of the cone.
        const Engine::Vector3 aim =
            Engine::Math::Normalized(Target()->Position() - Engine::Vector3(0, 1, 0.5f));
        float widest = 0;
        size_t seen = 0;
        // The handler holds references to this pass's local counters, so the gun must be done
        // firing before the pass ends. A failed ASSERT leaves only the handler, and the missing
        // count then shows up after the loop.
        weapon->ShotFireEvent.Subscribe([&] {
            // The shot's projectile is the newest object of the active scene.
            Engine::GameObject* bullet = scene->Root(scene->RootCount() - 1);
            ASSERT_NE(bullet->GetBehaviour<MyProjectile>(), nullptr);
            EXPECT_NEAR(glm::length(bullet->GetTransform().Position() - Engine::Vector3(0, 1, 0.5f)), 0,
                        1e-4);
            // Rounding can push the dot product of two unit vectors slightly past 1, for which
            // acos gives NaN.
            const float cosine = std::clamp(glm::dot(bullet->GetTransform().Forward(), aim), -1.0f, 1.0f);
            const float degrees = glm::degrees(std::acos(cosine));
            // The 0.05 degrees cover float precision near a cosine of 1, where one step down,
            // about 6e-8, already reads as 0.02 degrees. That matters most for a spread of 0.
            EXPECT_LE(degrees, std::fabs(spread) * std::sqrt(2.0f) + 0.05f);
            widest = std::max(widest, degrees);
            ++seen;
        });
        weapon->Attack(Target());
        for (int frame = 0; frame < 600 && !weapon->IsReady(); ++frame)
            _world->Frame();
        EXPECT_EQ(seen, 40u);
        // For a spread of 10 the widest of the 40 shots must reach 5 degrees and may not pass
        // about 14.2.
        EXPECT_GE(widest, std::fabs(spread) * 0.5f) << "the shots do spread";
    }
}
