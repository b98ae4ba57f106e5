// Armed AI characters on a small navigable arena (a 50 x 50 m floor, a wall in the middle): they walk their
// patrol area in order, engage what a stand-in sensor reports, fire through a stand-in gun only with the
// target in sight, stop and start on request and die once from a killing blow.
#include "engine/aikit/AiCharacter.h"
#include "engine/aikit/AiController.h"
#include "engine/aikit/KitHealth.h"
#include "engine/aikit/PatrolArea.h"
#include "engine/aikit/Sight.h"
#include "engine/animation/behaviours/Animator.h"
#include "engine/animation/behaviours/AnimatorWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/navigation/behaviours/NavMeshAgent.h"
#include "engine/navigation/behaviours/NavigationWorld.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/testing/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine::AiKit {
namespace {

/// Something to fight: the sensor reports it while `alive`.
class FakeHostile : public Behaviour {
    ENGINE_BEHAVIOUR(FakeHostile, Behaviour)
public:
    bool alive = true;
};

/// Reports the nearest living FakeHostile of the scene.
class FakeSensor : public Behaviour, public ITargetSensor {
    ENGINE_BEHAVIOUR(FakeSensor, Behaviour)
public:
    // Searches only the list that the fixture fills, not the scene itself. References to destroyed
    // hostiles test false and are skipped. It applies no range limit, which leaves that check to
    // the brain.
    std::optional<SensedTarget> FindNearestHostile(const Vector3& from) override {
        FakeHostile* best = nullptr;
        float bestDistance = 1e30f;
        for (const Ref<FakeHostile>& h : hostiles)
            if (h && h->alive && glm::distance(h->GetTransform().Position(), from) < bestDistance)
                best = h.Get(), bestDistance = glm::distance(h->GetTransform().Position(), from);
        if (!best) return std::nullopt;
        // The aim transform is the first child, so a hostile must have one; Hostile() provides it
        // as "Chest".
        return SensedTarget{best, &best->GetTransform(), &best->GetGameObject().Child(0)->GetTransform()};
    }
    bool IsAlive(const SensedTarget& target) override {
        // A hostile that is gone gives a null pointer, the cast of null is null, and the answer is
        // false.
        auto* h = dynamic_cast<FakeHostile*>(target.who.Get());
        return h && h->alive;
    }
    std::vector<Ref<FakeHostile>> hostiles;
};

/// A gun that is busy for a few frames after each burst; it records where it fired from and at what.
class FakeShooter : public Behaviour, public IShooter {
    ENGINE_BEHAVIOUR(FakeShooter, Behaviour)
public:
    struct Shot {
        Vector3 from, at;
        bool sawIt;
    };
    // A call during a burst is dropped without a record, so `shots` counts bursts and not the
    // brain's calls, which come every frame while it faces the target.
    void FireAt(const Vector3& point) override {
        if (_busyFrames > 0) return;
        _busyFrames = 20;
        // The height equals the controller's default eye height, so the gun checks the sight line
        // from the same point as the brain, but at the moment of the shot.
        const Vector3 eye = GetTransform().Position() + Vector3(0, 1.5f, 0);
        shots.push_back({eye, point, HasLineOfSight(eye, point, Physics::LayerBit(0), &GetGameObject())});
    }
    bool IsBusy() const override { return _busyFrames > 0; }
    // Counts calls even when no burst is running, which lets the tests prove that the brain asks
    // exactly once.
    void StopFiring() override {
        _busyFrames = 0;
        ++stops;
    }
    void OnFrame() override {
        if (_busyFrames > 0) --_busyFrames;
    }
    std::vector<Shot> shots;
    int stops = 0;

private:
    int _busyFrames = 0;
};

}  // namespace
}  // namespace Engine::AiKit

// The scene texts below create these three by their full type names, so they need registering like
// the kit's own behaviours.
ENGINE_REGISTER(Engine::AiKit::FakeHostile) {}
ENGINE_REGISTER(Engine::AiKit::FakeSensor) {}
ENGINE_REGISTER(Engine::AiKit::FakeShooter) {}

namespace Engine::AiKit {
namespace {

constexpr const char* IdleClip = R"({"name": "Idle", "length": 1, "loop": true,
  "bones": [{"bone": "model", "rotation": {"keys": [[0, 0, 0, 0], [1, 0, 0, 0]]}}]})";
// Turns the model by -90 degrees about x in half a second and then holds, which the death test
// reads back from the model's transform.
constexpr const char* DeathClip = R"({"name": "Death", "length": 0.5, "loop": false,
  "bones": [{"bone": "model", "rotation": {"keys": [[0, 0, 0, 0], [0.5, -90, 0, 0]]}}]})";
// Any state goes to Dead on the Death trigger with no blend time. The other parameters drive no
// transition; the tests read Speed and Aim back to see what the character wrote.
constexpr const char* Controller = R"({"name": "Soldier",
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Aim", "type": "bool"},
                 {"name": "Shoot", "type": "trigger"}, {"name": "Hit", "type": "trigger"},
                 {"name": "Death", "type": "trigger"}],
  "layers": [{"name": "Base", "default": "Move", "states": [
    {"name": "Move", "clip": "Idle"}, {"name": "Dead", "clip": "Death", "loop": false}],
    "anyState": [{"to": "Dead", "conditions": [{"parameter": "Death", "mode": "trigger"}], "duration": 0}]}]})";

// `position` is JSON array text such as "[9, 0, -12]". `brain` takes further controller fields,
// without a leading comma, since one is put in front when it is not empty. The patrol area is
// referred to by the id "area", so the surrounding scene must define it.
std::string Character(const std::string& position, const std::string& brain = "") {
    return R"({"name": "Soldier", "position": )" + position + R"(, "behaviours": [
        {"type": "Engine::Navigation::NavMeshAgent", "speed": 2, "acceleration": 40, "angularSpeed": 720,
         "radius": 0.4},
        {"type": "Engine::Physics::Rigidbody", "isKinematic": true},
        {"type": "Engine::Physics::CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
        {"type": "Engine::AiKit::KitHealth", "maxHealth": 100},
        {"type": "Engine::AiKit::AiCharacter"},
        {"type": "Engine::AiKit::AiController", "patrolArea": "area", "thinkInterval": 0.1)" +
           (brain.empty() ? "" : ", " + brain) + R"(},
        {"type": "Engine::AiKit::FakeSensor"},
        {"type": "Engine::AiKit::FakeShooter"}],
      "children": [{"name": "Model", "behaviours": [
        {"type": "Engine::Animation::Animator", "controller": "anim/soldier.controller.json",
         "clips": ["anim/idle.clip.json", "anim/death.clip.json"], "bones": [{"name": "model", "path": ""}]}]}]})";
}

// The chest is 1.3 m above the hostile's feet, lower than the 2 m wall, so a hostile behind the
// wall cannot be seen over it.
std::string Hostile(const std::string& name, const std::string& position) {
    return R"({"name": ")" + name + R"(", "position": )" + position +
           R"(, "behaviours": [{"type": "Engine::AiKit::FakeHostile"}],
        "children": [{"name": "Chest", "position": [0, 1.3, 0]}]})";
}

// Waypoints at three corners of a square round the wall; the wall (2 m high, 6 m long on x) stands at z = 0.
std::string Arena(const std::string& soldierAt, std::initializer_list<std::string> more = {}) {
    // The floor's top is at height 0. The wall fills x from -3 to 3, y from 0 to 2 and z from -0.5
    // to 0.5, and the distances in the tests rest on these numbers. It has both a navigation shape
    // and a collider, so it blocks walking as well as sight.
    std::string text = R"({"objects": [
      {"name": "Navigation", "behaviours": [{"type": "Engine::Navigation::NavMeshSurface", "agentRadius": 0.4}]},
      {"name": "Floor", "position": [0, -0.1, 0], "behaviours": [
        {"type": "Engine::Navigation::NavBoxShape", "size": [50, 0.2, 50]},
        {"type": "Engine::Physics::BoxCollider", "size": [50, 0.2, 50]}]},
      {"name": "Wall", "position": [0, 1, 0], "behaviours": [
        {"type": "Engine::Navigation::NavBoxShape", "size": [6, 2, 1]},
        {"type": "Engine::Physics::BoxCollider", "size": [6, 2, 1]}]},
      {"id": "area", "name": "Patrol", "behaviours": [{"type": "Engine::AiKit::PatrolArea"}], "children": [
        {"name": "A", "position": [-10, 0, -10]}, {"name": "B", "position": [10, 0, -10]},
        {"name": "C", "position": [10, 0, 10]}]},
      )" + Character(soldierAt);
    for (const std::string& o : more)
        text += ",\n" + o;
    return text + "]}";
}

class AiKitTest : public Testing::WorldFixture {
protected:
    // The worlds and the asset files must be in place before a scene is loaded, because the
    // scene's behaviours use them. The navigation cache goes to a temporary folder of the fixture.
    void SetUp() override {
        WorldFixture::SetUp();
        Physics::PhysicsWorld::Install(*_world);
        Animation::AnimatorWorld::Install(*_world);
        Navigation::NavigationWorld::Install(*_world,
                                             {.cacheFolder = _cache.Path(), .minBuildSecondsToCache = 0.0});
        _assets.Write("anim/idle.clip.json", IdleClip);
        _assets.Write("anim/death.clip.json", DeathClip);
        _assets.Write("anim/soldier.controller.json", Controller);
    }

    // Loads the arena and looks up the soldier's parts for the test. A failed assertion here
    // leaves only this function, not the test that called it.
    void Load(const std::string& soldierAt, std::initializer_list<std::string> more = {}) {
        scene = LoadScene("Arena", Arena(soldierAt, more));
        ASSERT_NE(scene, nullptr);
        soldier = Object(scene, "Soldier");
        brain = soldier->GetBehaviour<AiController>();
        body = soldier->GetBehaviour<AiCharacter>();
        sensor = soldier->GetBehaviour<FakeSensor>();
        gun = soldier->GetBehaviour<FakeShooter>();
        health = soldier->GetBehaviour<KitHealth>();
        // Only root objects are searched, which is where the arena puts its extra objects. The
        // sensor's list is filled before the frame below, so hostiles are known when that frame
        // runs.
        for (size_t i = 0; i < scene->RootCount(); ++i)
            if (auto* h = scene->Root(i)->GetBehaviour<FakeHostile>()) sensor->hostiles.emplace_back(h);
        _world->Frame();
    }
    FakeHostile* HostileNamed(const std::string& name) { return Get<FakeHostile>(scene, name); }
    Vector3 Where() const { return soldier->GetTransform().Position(); }

    Testing::TempFolder _cache{"nav-cache"};
    Scene* scene = nullptr;
    GameObject* soldier = nullptr;
    AiController* brain = nullptr;
    AiCharacter* body = nullptr;
    FakeSensor* sensor = nullptr;
    FakeShooter* gun = nullptr;
    KitHealth* health = nullptr;
};

float Flat(const Vector3& a, const Vector3& b) {
    return glm::distance(Vector2(a.x, a.z), Vector2(b.x, b.z));
}

TEST_F(AiKitTest, PatrolsTheWaypointsInOrderFromTheNearestAndRoundAgain) {
    // B is about 2.2 m away and the other corners much farther, so the walk must begin at index 1
    // and not at 0.
    Load("[9, 0, -12]");  // next to B
    ASSERT_EQ(brain->State(), AiState::Patrol);
    const std::vector<Vector3> points{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}};
    std::vector<size_t> reached;
    float topSpeed = 0;
    // The five arrivals take about 90 m of walking, some 45 seconds at 2 m/s, hence the generous
    // limit.
    _world->RunUntil(
        [&] {
            // The margin of 1.05 is just wider than the brain's waypoint radius of 1, because the
            // soldier turns to the next corner as soon as it is within 1 m. Comparing with the
            // last entry records a corner once, however many frames are spent near it.
            for (size_t i = 0; i < points.size(); ++i)
                if (Flat(Where(), points[i]) < 1.05f && (reached.empty() || reached.back() != i))
                    reached.push_back(i);
            const float speed = body->GetAnimator()->GetFloat("Speed");
            topSpeed = std::max(topSpeed, speed);
            return reached.size() >= 5;
        },
        60 * 60);
    EXPECT_EQ(reached, (std::vector<size_t>{1, 2, 0, 1, 2})) << "B first, then round in order";
    EXPECT_NEAR(topSpeed, 2.0f, 0.15f) << "the animator's Speed follows the agent at the patrol pace";
    EXPECT_EQ(gun->shots.size(), 0u) << "nothing to fight";
}

TEST_F(AiKitTest, EngagesTheNearestLivingHostileInSightThenGoesBackOnPatrol) {
    // From the soldier, Near is about 8.2 m away and Far 25 m. Both lie within the detection range
    // of 30, so the choice between them rests on distance alone, and Near can be shot from the
    // spot.
    Load("[-10, 0, -10]", {Hostile("Far", "[-10, 0, 15]"), Hostile("Near", "[-18, 0, -8]")});
    FakeHostile* nearOne = HostileNamed("Near");
    FakeHostile* farOne = HostileNamed("Far");
    ASSERT_TRUE(_world->RunUntil([&] { return !gun->shots.empty(); }, 120));
    EXPECT_EQ(brain->State(), AiState::Engage);
    EXPECT_NEAR(glm::distance(gun->shots[0].at, Vector3(-18, 1.3f, -8)), 0.0f, 1e-3f)
        << "at the nearer one's chest";
    EXPECT_TRUE(body->IsFacing(nearOne->GetTransform().Position(), 12));
    EXPECT_TRUE(body->GetAnimator()->GetBool("Aim"));

    // The far one stands 25 m off, out of range: the soldier runs until it is within 14 m and in sight.
    nearOne->alive = false;
    // One frame is enough: the brain notices the dead target, sets its timer to zero and looks
    // again in the same frame. It finds Far and never passes through Patrol.
    _world->Frame();
    EXPECT_EQ(brain->State(), AiState::Engage);
    const size_t before = gun->shots.size();
    ASSERT_TRUE(_world->RunUntil([&] { return gun->shots.size() > before; }, 60 * 15));
    const FakeShooter::Shot& shot = gun->shots.back();
    // The extra half metre allows for small differences between the range check and the shot.
    EXPECT_LE(glm::distance(shot.from, shot.at), 14.0f + 0.5f);
    // The soldier started at z = -10 and Far stands at z = 15, so coming within 14 m takes it to
    // around z = 1, well past this bound.
    EXPECT_GT(Where().z, -5) << "it came closer";

    farOne->alive = false;
    // With no hostile left, the immediate new look returns the brain to Patrol, and the patrol
    // tick lowers the aim.
    _world->RunFrames(2);
    EXPECT_EQ(brain->State(), AiState::Patrol);
    EXPECT_FALSE(body->IsAiming());
    const size_t fired = gun->shots.size();
    const Vector3 from = Where();
    _world->RunFrames(120);
    EXPECT_EQ(gun->shots.size(), fired) << "no more shots";
    EXPECT_GT(Flat(Where(), from), 2.0f) << "walking the round again";
}

TEST_F(AiKitTest, FiresOnlyWithTheTargetInSightAndWalksRoundTheWallToSeeIt) {
    // Behind the wall, 4 m away and in range, but the wall is 2 m high: the soldier must walk round it.
    Load("[0, 0, -2]", {Hostile("Hidden", "[0, 0, 2]")});
    ASSERT_TRUE(_world->RunUntil([&] { return !gun->shots.empty(); }, 60 * 10));
    // The check uses the gun's own ray from the moment of each shot, so it does not depend on what
    // the brain believed.
    for (const FakeShooter::Shot& shot : gun->shots)
        EXPECT_TRUE(shot.sawIt) << "a shot through the wall from " << shot.from.x << " " << shot.from.z;
    // Both ends of the wall are equally near, so either side is accepted. The wall ends at 3 m;
    // the lower bound leaves room for a slanting view past the corner.
    EXPECT_GT(std::abs(Where().x), 2.5f) << "it stepped out past an end of the wall";
}

TEST_F(AiKitTest, LineOfSightIsBlockedOnlyBySolidCollidersOnTheBlockingLayers) {
    Load("[-10, 0, -10]");
    _world->RunFrames(2);
    const Physics::LayerMask defaultLayer = Physics::LayerBit(0);
    // Each row changes one thing about the first: 2.5 m is half a metre above the wall, x = -5 is
    // 2 m past its end, and z = -0.6 stops 0.1 m before its face. No looker is passed, so these
    // rows test the single-ray branch, in which no collider is exempt.
    struct Case {
        Vector3 from, to;
        Physics::LayerMask blockers;
        bool seen;
        const char* what;
    } cases[] = {
        {{0, 1, -3}, {0, 1, 3}, defaultLayer, false, "through the wall"},
        {{0, 2.5f, -3}, {0, 2.5f, 3}, defaultLayer, true, "over it"},
        {{-5, 1, -3}, {-5, 1, 3}, defaultLayer, true, "past its end"},
        {{0, 1, -3}, {0, 1, 3}, Physics::LayerBit(5), true, "the wall's layer is not a blocker"},
        {{0, 1, -3}, {0, 1, -0.6f}, defaultLayer, true, "stopping short of it"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasLineOfSight(c.from, c.to, c.blockers), c.seen) << c.what;
}

TEST_F(AiKitTest, AStoppedStateMachineStandsStillAndSilentUntilStartedAgain) {
    // The target is 10 m away with nothing between, inside the fire range of 14, so the soldier
    // shoots from where it starts.
    Load("[-10, 0, -10]", {Hostile("Target", "[-10, 0, 0]")});
    ASSERT_TRUE(_world->RunUntil([&] { return !gun->shots.empty(); }, 120));
    // Takes the route a zone would, from the collider it touched to the brain on the same object.
    AiController* found =
        soldier->GetBehaviour<Physics::Collider>()->GetGameObject().GetBehaviour<AiController>();
    ASSERT_EQ(found, brain) << "reached through the collider's own object";
    found->StopStateMachine();
    EXPECT_FALSE(brain->IsRunning());
    EXPECT_EQ(gun->stops, 1) << "the burst ends at once";
    const size_t fired = gun->shots.size();
    // Gives any remaining motion time to die out, so that the position taken next is one of rest.
    _world->RunFrames(30);
    const Vector3 at = Where();
    _world->RunFrames(120);
    EXPECT_EQ(gun->shots.size(), fired);
    EXPECT_LT(Flat(Where(), at), 0.02f);
    found->StopStateMachine();
    EXPECT_EQ(gun->stops, 1) << "stopping twice is stopping once";

    found->StartStateMachine();
    // The stop emptied the gun's busy count and the start set the think timer to zero, so a new
    // burst follows as soon as the soldier faces the target again.
    EXPECT_TRUE(_world->RunUntil([&] { return gun->shots.size() > fired; }, 60));
}

TEST_F(AiKitTest, AKillingBlowRunsTheDeathOnceAndTurnsEverythingOff) {
    Load("[-10, 0, -10]", {Hostile("Target", "[-10, 0, 0]")});
    ASSERT_TRUE(_world->RunUntil([&] { return !gun->shots.empty(); }, 120));
    int deaths = 0;
    health->DiedEvent.Subscribe([&] { ++deaths; });
    // The first blow takes 100 down to 0. The second is ignored because the character is already
    // dead, and the direct Die() tries a third way to repeat the death.
    health->ApplyDamage(999);
    health->ApplyDamage(999);
    body->Die();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(health->Health(), 0);
    EXPECT_EQ(brain->State(), AiState::Dead);
    EXPECT_TRUE(body->IsDead());
    // The brain silences the gun on entering Dead and returns early if asked again, so repeated
    // blows would not raise this count.
    EXPECT_EQ(gun->stops, 1);
    EXPECT_FALSE(soldier->GetBehaviour<Navigation::NavMeshAgent>()->Enabled());
    EXPECT_FALSE(soldier->GetBehaviour<Physics::Collider>()->Enabled());
    const size_t fired = gun->shots.size();
    _world->RunFrames(60);
    EXPECT_EQ(gun->shots.size(), fired);
    EXPECT_EQ(body->GetAnimator()->CurrentStateName(), "Dead");
    // The clip ends at -90 degrees, which reads back as 270.
    EXPECT_NEAR(Object(scene, "Soldier/Model")->GetTransform().LocalEulerAngles().x, 270.0f, 0.5f)
        << "the death clip laid the model down";
    // The brain was never stopped, so this call changes nothing; what keeps the gun silent is the
    // Dead check at the start of each frame.
    brain->StartStateMachine();
    _world->RunFrames(30);
    EXPECT_EQ(gun->shots.size(), fired) << "the dead stay dead";
}

TEST_F(AiKitTest, FallenBodiesLeaveAfterTheirDelayAndNeverPileUpBeyondTheLimit) {
    std::string objects = R"({"objects": [
      {"name": "Navigation", "behaviours": [{"type": "Engine::Navigation::NavMeshSurface"}]},
      {"name": "Floor", "position": [0, -0.1, 0], "behaviours": [
        {"type": "Engine::Navigation::NavBoxShape", "size": [50, 0.2, 50]}]})";
    // These bodies carry health and AiCharacter but no AiController, so falling and removal are
    // tested without a brain. They stand 2 m apart, die from a blow of 10 and share a limit of two
    // lying bodies.
    for (int i = 0; i < 4; ++i)
        objects += R"(, {"name": "Body)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i * 2) +
                   R"(, 0, 0], "behaviours": [{"type": "Engine::Navigation::NavMeshAgent"},
          {"type": "Engine::AiKit::KitHealth", "maxHealth": 10},
          {"type": "Engine::AiKit::AiCharacter", "removeDelay": 1, "bodyLimit": 2}]})";
    scene = LoadScene("Field", objects + "]}");
    ASSERT_NE(scene, nullptr);
    _world->Frame();
    auto kill = [&](int i) {
        Get<KitHealth>(scene, "Body" + std::to_string(i))->ApplyDamage(10);
        _world->Frame();
    };
    // Lists the numbers of the bodies still in the scene, living ones included, so "0123" means
    // that none has been removed.
    auto lying = [&] {
        std::string names;
        for (int i = 0; i < 4; ++i)
            if (scene->Find("Body" + std::to_string(i))) names += std::to_string(i);
        return names;
    };
    // Two falls just reach the limit, so nobody leaves yet. The order of the killings matters,
    // because the oldest fallen body is the one to go.
    kill(0);
    kill(1);
    EXPECT_EQ(lying(), "0123");
    EXPECT_EQ(AiCharacter::LyingBodies(), 2);
    kill(2);
    EXPECT_EQ(lying(), "123") << "the third fall removes the oldest body at once";
    // Body 1 is now the oldest, so it makes room in turn and the count stays at two.
    kill(3);
    EXPECT_EQ(lying(), "23");
    EXPECT_EQ(AiCharacter::LyingBodies(), 2);
    // Long enough for the one-second delay of the last body to run out, and with it that of the
    // one before.
    _world->RunFrames(70);
    EXPECT_EQ(lying(), "") << "each body leaves a second after its fall";
    EXPECT_EQ(AiCharacter::LyingBodies(), 0);
}

TEST_F(AiKitTest, WithoutASensorItLogsOnceAndOnlyPatrols) {
    Log::Capture log;
    // This test writes its own scene because Character() always adds a sensor. The lone walker
    // also lacks health and a gun, and the single error expected below shows that the brain does
    // not complain about those.
    scene = LoadScene("Arena", R"({"objects": [
      {"name": "Navigation", "behaviours": [{"type": "Engine::Navigation::NavMeshSurface"}]},
      {"name": "Floor", "position": [0, -0.1, 0], "behaviours": [
        {"type": "Engine::Navigation::NavBoxShape", "size": [50, 0.2, 50]}]},
      {"id": "area", "name": "Patrol", "behaviours": [{"type": "Engine::AiKit::PatrolArea"}], "children": [
        {"name": "A", "position": [-5, 0, 0]}, {"name": "B", "position": [5, 0, 0]}]},
      {"name": "Lone", "behaviours": [{"type": "Engine::Navigation::NavMeshAgent"},
        {"type": "Engine::AiKit::AiCharacter"}, {"type": "Engine::AiKit::AiController", "patrolArea": "area"}]}]})");
    ASSERT_NE(scene, nullptr);
    float farthest = 0;
    for (int frame = 0; frame < 240; ++frame) {
        _world->Frame();
        // The farthest point is kept, since the walker may already have turned back when the loop
        // ends. The waypoints lie at x = -5 and 5 and count as reached from 1 m away, so it turns
        // near 4, just above the bound of 3.9.
        farthest = std::max(farthest, std::abs(Object(scene, "Lone")->GetTransform().Position().x));
    }
    EXPECT_EQ(log.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "\"Lone\" has no target sensor"));
    EXPECT_GT(farthest, 3.9f) << "it walked to a waypoint";
}

}  // namespace
}  // namespace Engine::AiKit
