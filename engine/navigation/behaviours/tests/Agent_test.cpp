/*
 * Drives walking agents through small JSON scenes and checks where they stand, face and head after
 * simulated frames. A test loads a scene, gives an agent a destination through SetDestination,
 * then steps the world, which starts the surface, builds its mesh and moves the agent's transform.
 * The time arithmetic takes 60 frames as one second. Later tests take away what an agent depends
 * on (its enabled state, object, surface or crowd slot) and check what it keeps and when it walks
 * again. Exact comparisons mark cases where the agent must not touch the transform; tolerances
 * cover walking and mesh rounding.
 */
#include "engine/core/Time.h"
#include "engine/navigation/behaviours/NavShape.h"
#include "engine/navigation/behaviours/tests/NavScene.h"

#include <cmath>

namespace Engine::Navigation {
namespace {

using namespace Testing;

// Keeps the loaded scene as a member, because several tests need it again after LoadWalker
// returns, to look up the "Navigation" surface or its crowd.
class AgentTest : public NavSceneTest {
protected:
    // Splices `fields` into the agent's behaviour JSON and returns the agent, or null if the
    // lookup fails. No frame has run yet on return, so the surface has no mesh and a destination
    // set now has to wait for it.
    NavMeshAgent* LoadWalker(const std::string& fields = "", const std::string& position = "[-15, 0, 0]") {
        scene = Load(ArenaScene({Agent("Walker", position, fields)}));
        return Find<NavMeshAgent>(scene, "Walker");
    }
    // Returns a copy, so a position saved before some frames can be compared with the one after
    // them.
    Vector3 Where(const NavMeshAgent& agent) const { return agent.GetTransform().Position(); }

    // Null until a test loads into it; the test with separate pool and map scenes uses locals
    // instead.
    Scene* scene = nullptr;
};

// Walks from x = -15 to x = 15 with the 6 m box on the straight line, so arriving at all requires
// a detour.
TEST_F(AgentTest, WalksRoundTheBoxFacingItsWayAndStopsAtTheStoppingDistance) {
    NavMeshAgent* agent = LoadWalker(R"("stoppingDistance": 1.5, "angularSpeed": 720)");
    ASSERT_NE(agent, nullptr);
    const Vector3 goal{15, 0, 0};
    // The request is accepted although there is no mesh yet; it stays Pending until the surface
    // has started, and the later arrival shows that it was not lost.
    ASSERT_TRUE(agent->SetDestination(goal))
        << "asked in the scene's first frame, before the surface started";
    EXPECT_EQ(agent->Status(), PathStatus::Pending);
    Vector3 last = Where(*agent);
    float topSpeed = 0.0f;
    int facingChecks = 0;
    // Gives up after 1200 frames, twenty seconds. About 30 m at 3.5 m/s takes just under nine, so
    // only a stuck agent runs out of time.
    const bool arrived = _world->RunUntil(
        [&] {
            const Vector3 now = Where(*agent);
            // Tests the whole segment walked since the last frame, not just its end, so a jump
            // across the box would show too. The 0.3 margin widens the footprint from 3 m to 3.3 m
            // each way.
            EXPECT_FALSE(CrossesBox(last, now, 0.3f)) << now.x << " " << now.z;
            const Vector3 v = agent->Velocity();
            topSpeed = std::max(topSpeed, glm::length(v));
            // Slow frames are skipped: normalizing a near-zero velocity gives no usable direction,
            // and the body may still be turning as it sets off. A dot product of 0.9 allows about
            // 26 degrees between facing and motion.
            if (glm::length(v) > 2.0f) {  // walking: the object looks where it goes
                EXPECT_GT(glm::dot(agent->GetTransform().Forward(), glm::normalize(v)), 0.9f);
                ++facingChecks;
            }
            last = now;
            // Distance and speed are both needed. At the start the agent stands still but is far
            // away; near the goal it comes within 1.6 m while still braking.
            return agent->Status() == PathStatus::Complete && agent->RemainingDistance() < 1.6f &&
                   glm::length(v) < 0.01f;
        },
        60 * 20);
    ASSERT_TRUE(arrived) << Where(*agent).x << " " << Where(*agent).z;
    // The facing check sits inside a condition, so this proves that it really ran, for well over a
    // second of walking.
    EXPECT_GT(facingChecks, 100);
    // No speed is authored here, so 3.5 is the default. The tolerance works both ways: the agent
    // must reach that speed and must not exceed it.
    EXPECT_NEAR(topSpeed, 3.5f, 0.1f);
    const float left = Horizontal(Where(*agent), goal);
    // Together with the next line this accepts a rest between 1.2 m and 1.65 m from the goal,
    // around the authored 1.5 m.
    EXPECT_LE(left, 1.5f + 0.15f);
    EXPECT_GE(left, 1.5f - 0.3f);
    EXPECT_NEAR(Where(*agent).y, 0.0f, 0.2f);
    EXPECT_TRUE(agent->HasPath());
    EXPECT_TRUE(agent->IsOnNavMesh());
    // It stays there.
    const Vector3 rest = Where(*agent);
    // Half a second more at rest; creeping or jitter of 2 cm would fail.
    _world->RunFrames(30);
    EXPECT_LT(glm::distance(Where(*agent), rest), 0.02f);
}

// Checks authored values twice: through the agent's getters and through the parameters its crowd
// actually simulates with.
TEST_F(AgentTest, AuthoredMovementFieldsDriveTheCrowd) {
    NavMeshAgent* agent = LoadWalker(R"("speed": 2, "acceleration": 100, "radius": 0.3, "height": 1.5,
                                        "angularSpeed": 90, "avoidance": "None", "areaMask": 1)");
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->Speed(), 2.0f);
    EXPECT_EQ(agent->Areas(), 1);
    EXPECT_EQ(agent->Avoidance(), AvoidanceQuality::None);
    // The way runs along x = -15, far from the box, so no corner slows the agent while its speed
    // is measured.
    ASSERT_TRUE(agent->SetDestination({-15, 0, 15}));
    // At 100 m/s² the agent reaches 2 m/s in 0.02 s, and in one second it covers only about 2 of
    // the 15 m, so it is at a steady speed when measured.
    _world->RunFrames(60);
    EXPECT_NEAR(glm::length(agent->Velocity()), 2.0f, 0.05f);
    Crowd* crowd = Find<NavMeshSurface>(scene, "Navigation")->GetCrowd();
    ASSERT_NE(crowd, nullptr);
    ASSERT_EQ(crowd->Count(), 1);
    // The walker is the sole member of the crowd, as the count above ensures, so index 0 must be
    // its entry.
    const AgentParams params = crowd->Params(crowd->Agents()[0]);
    EXPECT_EQ(params.radius, 0.3f);
    EXPECT_EQ(params.height, 1.5f);
    EXPECT_EQ(params.acceleration, 100.0f);
    // Going from 2 to 5 m/s at 100 m/s² takes 0.03 s, about two frames, so ten frames are ample if
    // the setter reaches the running crowd.
    agent->SetSpeed(5.0f);  // a setter applies at once
    _world->RunFrames(10);
    EXPECT_NEAR(glm::length(agent->Velocity()), 5.0f, 0.05f);
}

// Watches the yaw frame by frame, so a single snap fails even if the final facing is right.
TEST_F(AgentTest, TurnsNoFasterThanItsAngularSpeed) {
    // Starts facing -x (yaw 270) and heads for +x: a half turn at 90 degrees per second.
    scene = Load(ArenaScene({R"({"name": "Walker", "position": [-15, 0, -15], "rotation": [0, 270, 0],
        "behaviours": [{"type": "Engine::Navigation::NavMeshAgent", "angularSpeed": 90}]})"}));
    auto* agent = Find<NavMeshAgent>(scene, "Walker");
    ASSERT_TRUE(agent->SetDestination({15, 0, -15}));
    float previousYaw = 270.0f;
    // The half turn needs 180 / 90 = 2 seconds, 120 frames; the other 30 leave room for the start
    // and for settling.
    for (int frame = 0; frame < 150; ++frame) {
        _world->Frame();
        const float yaw = agent->GetTransform().EulerAngles().y;
        // The limit is 90 / 60 = 1.5 degrees a frame. The remainder brings the difference into
        // -180 to 180, so a step from 359 to 0.5 counts as 1.5 and not as 358.5.
        EXPECT_LE(std::abs(std::remainder(yaw - previousYaw, 360.0f)), 90.0f / 60.0f + 0.01f) << frame;
        previousYaw = yaw;
    }
    // Wrapped in the same way, so a yaw reported as -270 would count as 90.
    EXPECT_NEAR(std::remainder(previousYaw - 90.0f, 360.0f), 0.0f, 2.0f) << "faces +x after two seconds";
    // Turning is about the vertical axis alone; the agent must not pitch.
    EXPECT_NEAR(agent->GetTransform().EulerAngles().x, 0.0f, 0.01f);
}

// Stopping is a hold, not a cancel: the path survives, and releasing the agent needs no new
// destination.
TEST_F(AgentTest, StoppedAgentKeepsStillAndWalksOnWhenReleased) {
    NavMeshAgent* agent = LoadWalker();
    ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    _world->RunFrames(60);
    // Stopped after one second, in full walk, so the test also covers momentum: the very next
    // frame must show zero velocity.
    agent->SetStopped(true);
    EXPECT_TRUE(agent->IsStopped());
    const Vector3 held = Where(*agent);
    const Quaternion facing = agent->GetTransform().Rotation();
    for (int i = 0; i < 60; ++i) {
        _world->Frame();
        agent->SetDestination({15, 0, 0});  // re-targeting does not release it
        // Compared exactly, because a stopped agent must not drift even by a rounding error.
        ASSERT_EQ(Where(*agent), held) << i;
        ASSERT_EQ(agent->Velocity(), Vector3(0.0f));
    }
    EXPECT_EQ(agent->GetTransform().Rotation(), facing);
    EXPECT_TRUE(agent->HasPath()) << "it keeps its path while stopped";
    agent->SetStopped(false);
    _world->RunFrames(30);
    EXPECT_GT(glm::distance(Where(*agent), held), 0.5f);
}

// The authored flag has to hold from the first frame, before any setter was called. SetDestination
// still succeeds, since being stopped does not refuse a goal.
TEST_F(AgentTest, AuthoredStoppedAgentDoesNotMove) {
    NavMeshAgent* agent = LoadWalker(R"("isStopped": true)");
    ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    _world->RunFrames(60);
    // Measures the horizontal distance only, so settling onto the mesh's height does not count as
    // moving.
    EXPECT_LT(Horizontal(Where(*agent), {-15, 0, 0}), 0.01f);
}

// Disabling drops the destination (status None), unlike losing the surface, where the agent
// remembers its goal and reports Invalid. Warp still works while the agent is disabled, and the
// warped place is where it starts from once enabled.
TEST_F(AgentTest, DisabledAgentStaysWarpsAndWalksFromTheNewPlaceWhenEnabled) {
    NavMeshAgent* agent = LoadWalker();
    ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    _world->RunFrames(60);
    agent->SetEnabled(false);
    const Vector3 left = Where(*agent);
    _world->RunFrames(30);
    EXPECT_EQ(Where(*agent), left) << "a disabled agent stays where it is";
    EXPECT_EQ(agent->Status(), PathStatus::None);
    EXPECT_FALSE(agent->SetDestination({0, 0, 15})) << "a disabled agent takes no destination";
    agent->SetStopped(true);  // harmless while disabled
    agent->SetStopped(false);

    // Asked for at a height of 0.5 m, so the checks below can tell a snap onto the mesh from a
    // plain copy of the position.
    ASSERT_TRUE(agent->Warp({10, 0.5f, -10}));
    EXPECT_LT(Horizontal(Where(*agent), {10, 0, -10}), 0.05f);
    EXPECT_NEAR(Where(*agent).y, 0.0f, 0.2f) << "snapped onto the mesh";
    _world->RunFrames(10);
    EXPECT_LT(Horizontal(Where(*agent), {10, 0, -10}), 0.05f);
    // This point is 75 m past the floor's edge on both axes. A refused warp must leave the agent
    // where the last good one put it.
    EXPECT_FALSE(agent->Warp({100, 0, 100})) << "no mesh there";
    EXPECT_LT(Horizontal(Where(*agent), {10, 0, -10}), 0.05f);

    // Enabling must take the present position, not the one the agent had in the crowd before it
    // was disabled.
    agent->SetEnabled(true);
    EXPECT_LT(Horizontal(Where(*agent), {10, 0, -10}), 0.05f);
    // The way runs straight along x = 10, clear of the box, which is why x may stray only 0.3 m
    // below.
    ASSERT_TRUE(agent->SetDestination({10, 0, 10}));
    Vector3 last = Where(*agent);
    for (int i = 0; i < 120; ++i) {
        _world->Frame();
        const Vector3 now = Where(*agent);
        // At 3.5 m/s one frame covers about 0.06 m. A leap back to the old crowd position would be
        // metres, so 0.1 separates the two.
        ASSERT_LT(Horizontal(now, last), 0.1f) << "walks on from the warp target, no jump, frame " << i;
        last = now;
    }
    EXPECT_NEAR(last.x, 10.0f, 0.3f);
    // Two seconds at full speed would be 7 m; 5 m allows for speeding up.
    EXPECT_GT(last.z, -10.0f + 5.0f);
}

// Places an agent in two ways while its object is inactive, by Warp and by its transform. The
// later write wins, and activation has to pick it up.
TEST_F(AgentTest, PooledAgentOnAnInactiveObjectIsWarpedBeforeItIsRevived) {
    NavMeshAgent* agent = LoadWalker();
    // Lets the scene start first, so the object goes inactive after its agent has been live.
    _world->Frame();
    GameObject& monster = agent->GetGameObject();
    monster.SetActive(false);
    ASSERT_TRUE(agent->Warp({-5, 0, 12}));
    EXPECT_LT(Horizontal(Where(*agent), {-5, 0, 12}), 0.05f);
    // Game code also sets the pose of pooled objects directly; enabling starts from there.
    monster.GetTransform().SetPosition({5, 0, 12});
    monster.SetActive(true);
    // Checked before another frame runs: activation itself must not put the agent back at the warp
    // target.
    EXPECT_LT(Horizontal(Where(*agent), {5, 0, 12}), 0.05f);
    ASSERT_TRUE(agent->SetDestination({5, 0, 20}));
    _world->RunFrames(30);
    EXPECT_NEAR(Where(*agent).x, 5.0f, 0.2f);
    EXPECT_GT(Where(*agent).z, 12.5f);
}

// Covers a pause and slow motion. Agents must follow scaled time, so at zero neither position nor
// rotation may change, even when the goal is set again every frame.
TEST_F(AgentTest, TimeScaleZeroFreezesAgents) {
    NavMeshAgent* agent = LoadWalker();
    ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    _world->RunFrames(40);
    Time::SetTimeScale(0.0f);
    const Vector3 frozen = Where(*agent);
    const Quaternion facing = agent->GetTransform().Rotation();
    for (int i = 0; i < 30; ++i) {
        _world->Frame();
        agent->SetDestination({15, 0, 0});
        ASSERT_EQ(Where(*agent), frozen) << i;
    }
    EXPECT_EQ(agent->GetTransform().Rotation(), facing);
    Time::SetTimeScale(0.5f);
    _world->RunFrames(30);
    // Thirty frames are 0.5 s of real time and 0.25 s of scaled time, so 3.5 m/s gives 0.875 m.
    // The agent was already walking before the pause; if it had to speed up from rest again it
    // would fall short.
    const float halfSpeedDistance = glm::distance(Where(*agent), frozen);
    EXPECT_NEAR(halfSpeedDistance, 3.5f * 0.5f * 0.5f, 0.15f) << "half a second of real time at half speed";
}

// Tells apart three results: no mesh near the goal (Invalid, no path), a goal on the mesh that
// cannot be reached (Partial, with a path), and no goal at all (None).
TEST_F(AgentTest, UnreachableAndOffMeshDestinations) {
    NavMeshAgent* agent = LoadWalker();
    EXPECT_FALSE(agent->SetDestination({200, 0, 0})) << "no mesh near";
    EXPECT_EQ(agent->Status(), PathStatus::Invalid);
    EXPECT_FALSE(agent->HasPath());
    // Infinity means that the goal cannot be measured; after ResetPath the distance is 0 instead.
    // Code that waits for a small remaining distance therefore does not take a failed request for
    // an arrival.
    EXPECT_TRUE(std::isinf(agent->RemainingDistance()));
    // The box top is an island no path reaches: the path ends as close as it gets.
    ASSERT_TRUE(agent->SetDestination({0, 2, 0}));
    _world->RunFrames(5);
    EXPECT_EQ(agent->Status(), PathStatus::Partial);
    EXPECT_TRUE(agent->HasPath());
    agent->ResetPath();
    EXPECT_EQ(agent->Status(), PathStatus::None);
    EXPECT_EQ(agent->RemainingDistance(), 0.0f);
}

// Removes one walker by destroying its object and another by destroying only its behaviour; both
// must leave the crowd without disturbing the third.
TEST_F(AgentTest, DestroyingWalkersMidWalkIsSafe) {
    scene =
        Load(ArenaScene({Agent("A", "[-15, 0, -1]"), Agent("B", "[-15, 0, 1]"), Agent("C", "[-15, 0, 3]")}));
    auto* a = Find<NavMeshAgent>(scene, "A");
    auto* b = Find<NavMeshAgent>(scene, "B");
    auto* c = Find<NavMeshAgent>(scene, "C");
    // These references turn false once their target is destroyed, so they can be tested later,
    // when the raw pointers may no longer be used.
    Ref<NavMeshAgent> refA(a), refB(b);
    for (NavMeshAgent* agent : {a, b, c})
        ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    _world->RunFrames(30);
    Crowd* crowd = Find<NavMeshSurface>(scene, "Navigation")->GetCrowd();
    ASSERT_EQ(crowd->Count(), 3);

    // Destruction is deferred to the end of the frame, so the agent may still be called on the
    // next line and must cope with it.
    Destroy(&a->GetGameObject());
    a->SetDestination({10, 0, 10});  // still there until the end of the frame
    _world->Frame();
    EXPECT_FALSE(refA);
    EXPECT_EQ(crowd->Count(), 2);
    Destroy(b);  // the behaviour alone
    _world->Frame();
    EXPECT_FALSE(refB);
    EXPECT_EQ(crowd->Count(), 1);

    const Vector3 before = c->GetTransform().Position();
    _world->RunFrames(30);
    EXPECT_GT(glm::distance(c->GetTransform().Position(), before), 1.0f) << "the survivor walks on";
}

// The agent's scene and the map's scene have separate lifetimes, so the agent has to let go of a
// surface that disappears and later find a new one by itself.
TEST_F(AgentTest, AgentOutlivingItsSurfaceStandsStillAndJoinsTheNextOne) {
    // The walker lives in a scene of its own (like pooled monsters in the active scene); the map comes
    // and goes.
    Scene* pool = Load(SceneOf({Agent("Monster", "[-15, 0, 0]")}), "Pool");
    auto* agent = Find<NavMeshAgent>(pool, "Monster");
    _world->Frame();
    EXPECT_EQ(agent->Surface(), nullptr);
    Scene* map = Load(ArenaScene(), "MapA");
    _world->Frame();
    ASSERT_NE(agent->Surface(), nullptr) << "joined the map's surface once it was built";
    ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    _world->RunFrames(30);
    // The unload takes effect during the next frame, which is why the position is read only after
    // it.
    _world->UnloadSceneAsync(map);
    _world->Frame();
    const Vector3 stranded = agent->GetTransform().Position();
    _world->RunFrames(10);
    EXPECT_EQ(agent->GetTransform().Position(), stranded);
    EXPECT_EQ(agent->Surface(), nullptr);
    EXPECT_EQ(agent->Status(), PathStatus::Invalid) << "it still wants to go but has no mesh";

    Load(ArenaScene(), "MapB");
    // No destination is set again: the agent must join the new surface and plan anew from the goal
    // it remembers.
    _world->RunFrames(60);
    ASSERT_NE(agent->Surface(), nullptr);
    EXPECT_GT(agent->GetTransform().Position().x, stranded.x + 1.0f) << "it walks on toward the same place";
}

// Start and goal both lie at z = 8, where the box does not reach, so the way is straight until the
// wall closes it.
TEST_F(AgentTest, RebuiltSurfaceKeepsAgentsAndTheirDestinations) {
    NavMeshAgent* agent = LoadWalker("", "[-15, 0, 8]");
    ASSERT_TRUE(agent->SetDestination({15, 0, 8}));
    _world->RunFrames(30);
    // A wall slides across the agent's way; the mesh is rebuilt around it.
    GameObject* wall = GameObject::Create("Wall", scene->Find("Navigation"));
    auto* shape = wall->AddBehaviour<NavBoxShape>();
    // The wall is 22 m long and centred at z = 15, so it spans z = 4 to 26 and passes the floor's
    // edge at 25. No way is left round its far end.
    shape->size = {1, 3, 22};
    wall->GetTransform().SetPosition({0, 1.5f, 15});  // from z = 4 past the floor's edge
    auto* surface = Find<NavMeshSurface>(scene, "Navigation");
    const std::uint64_t oldKey = surface->Mesh().Key();
    // The wall must have its size and position by now, because the rebuild bakes the shapes as
    // they stand. The changed key shows that the new geometry went in.
    ASSERT_TRUE(surface->Rebuild());
    EXPECT_NE(surface->Mesh().Key(), oldKey);
    Vector3 last = Where(*agent);
    const bool arrived = _world->RunUntil(
        [&] {
            const Vector3 now = Where(*agent);
            // Applies within 0.9 m of the wall's middle plane: half its thickness of 0.5 plus 0.4
            // for the agent's body. Crossing there is allowed only below z = 4, where the wall
            // begins.
            if (std::abs(now.x) < 0.5f + 0.4f) {
                EXPECT_LT(now.z, 4.0f) << "through the wall";
            }
            last = now;
            return Horizontal(now, {15, 0, 8}) < 0.3f;
        },
        60 * 25);
    EXPECT_TRUE(arrived) << last.x << " " << last.z;
}

// The surface admits two agents and the scene has three, so C, the last, finds no room.
TEST_F(AgentTest, FullCrowdTurnsAwayTheExtraAgentOnceUntilItIsEnabledAgain) {
    scene = Load(SceneOf({Surface(R"("maxAgents": 2)"), Floor(), Agent("A", "[-10, 0, 0]"),
                          Agent("B", "[-10, 0, 3]"), Agent("C", "[-10, 0, 6]")}));
    // Capturing begins before the first frame, when the agents try to join, so the one expected
    // error is recorded.
    Log::Capture log;
    _world->Frame();
    auto* a = Find<NavMeshAgent>(scene, "A");
    auto* c = Find<NavMeshAgent>(scene, "C");
    EXPECT_NE(a->Surface(), nullptr);
    EXPECT_EQ(c->Surface(), nullptr);
    EXPECT_FALSE(c->SetDestination({10, 0, 6}));
    _world->RunFrames(10);
    EXPECT_EQ(log.Count(Log::Level::Error), 1u) << "said once, not every frame";
    EXPECT_EQ(c->GetTransform().Position(), Vector3(-10, 0, 6));

    // The order matters: A leaves first, so a slot is free when C, switched off and on, asks to
    // join again.
    a->SetEnabled(false);
    c->SetEnabled(false);
    c->SetEnabled(true);
    ASSERT_TRUE(c->SetDestination({10, 0, 6}));
    _world->RunFrames(60);
    // C started at x = -10, so it must have walked more than 2 m in its one second.
    EXPECT_GT(c->GetTransform().Position().x, -8.0f);
}

// The size asked for is the largest 32-bit signed integer; it has to be cut down before a crowd of
// that size is created.
TEST_F(AgentTest, ACrowdSizeBeyondTheLimitIsCappedWithAnErrorAndAgentsStillWalk) {
    Log::Capture log;
    scene = Load(SceneOf({Surface(R"("maxAgents": 2147483647)"), Floor(), Agent("A", "[-10, 0, 0]")}));
    _world->Frame();
    EXPECT_TRUE(log.Contains(Log::Level::Error, "2147483647 agents asked for; a crowd holds at most 10000"));
    auto* a = Find<NavMeshAgent>(scene, "A");
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    _world->RunFrames(60);
    EXPECT_GT(a->GetTransform().Position().x, -8.0f);
}

// The agent starts 15 m beyond the floor's edge and 30 m up, with no mesh in reach.
TEST_F(AgentTest, AgentPlacedOffTheMeshIsLeftAloneUntilWarpedOntoIt) {
    NavMeshAgent* agent = LoadWalker("", "[0, 30, 40]");
    _world->Frame();
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
    EXPECT_EQ(agent->Status(), PathStatus::Invalid);
    agent->GetTransform().SetPosition({0, 20, 40});  // something else moves it (falling, carried)
    _world->RunFrames(5);
    // Exact equality shows that an agent off the mesh does not write its transform, so whatever
    // else moves the object stays in control.
    EXPECT_EQ(agent->GetTransform().Position(), Vector3(0, 20, 40));
    ASSERT_TRUE(agent->Warp({0, 0, 20}));
    EXPECT_TRUE(agent->IsOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({0, 0, 10}));
    _world->RunFrames(60);
    EXPECT_LT(agent->GetTransform().Position().z, 19.0f);
}

// The ogre's "surface" field refers to the id "big" of the second surface, not to its object's
// name.
TEST_F(AgentTest, AgentJoinsTheSurfaceItNames) {
    // Two surfaces bake the same floor for small and big agents; the ogre names the big one.
    scene = Load(SceneOf({Surface(), R"({"name": "BigNavigation", "behaviours": [{"type":
        "Engine::Navigation::NavMeshSurface", "id": "big", "agentRadius": 1.2, "maxAgentRadius": 1.5}]})",
                          Floor(), Obstacle(), Agent("Imp", "[-10, 0, 0]"),
                          Agent("Ogre", "[-10, 0, 8]", R"("radius": 1.2, "surface": "big")")}));
    _world->Frame();
    auto* big = Find<NavMeshSurface>(scene, "BigNavigation");
    EXPECT_EQ(Find<NavMeshAgent>(scene, "Ogre")->Surface(), big);
    EXPECT_EQ(Find<NavMeshAgent>(scene, "Imp")->Surface(), Find<NavMeshSurface>(scene, "Navigation"))
        << "without a choice: the first surface of its scene";
    // A count of one means that the ogre is in this crowd and the imp is not in it as well.
    EXPECT_EQ(big->GetCrowd()->Count(), 1);
}

}  // namespace
}  // namespace Engine::Navigation
