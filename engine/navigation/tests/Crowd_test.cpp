/*
 * Drives a Crowd over the box arena and checks what its callers see: positions, velocities, path
 * status, remaining distance and agent handles. Tests add agents, give them orders and, where
 * movement matters, call Simulate, which advances the crowd in steps of a thirtieth of a second. A
 * reachable destination starts out Pending and needs updates before it becomes a path and
 * movement, so results are read after simulating. The simulated times leave slack over the length
 * of the trip at 3.5 m/s, the default speed.
 */
#include "engine/navigation/Crowd.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/navigation/tests/TestArena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Engine::Navigation {
namespace {

using Testing::Arena;

constexpr float Step = 1.0f / 30.0f;

// Leaves out y, because the mesh follows the floor only to within the 0.2 m these tests allow, and
// that offset would count as distance to the goal.
float Horizontal(const Vector3& a, const Vector3& b) {
    return glm::distance(Vector2(a.x, a.z), Vector2(b.x, b.z));
}

void Simulate(Crowd& crowd, float seconds, const std::function<void()>& eachStep = {}) {
    // Rounds to the nearest step: 1 / 30 is not exact in a float, so the quotient may fall just
    // under a whole number and a plain cast would drop a step. 8 s gives 240 steps.
    const int steps = static_cast<int>(std::lround(seconds / Step));
    for (int i = 0; i < steps; ++i) {
        // Called before the update, so the callback sees what the previous step left, and on the
        // first pass the state before any movement.
        if (eachStep) eachStep();
        crowd.Update(Step);
    }
}

// The goal is 15 m away, a little over 4 s at 3.5 m/s, so 8 s also covers speeding up and braking.
// For a stopping distance of 1.5 the agent must come to rest 1.25 to 1.6 m from the goal. For 0
// the lower bound is negative and only the upper one counts.
TEST(Crowd, AgentsReachTheDestinationAndStopAtTheStoppingDistance) {
    for (float stopping : {0.0f, 1.5f, 3.0f}) {
        Crowd crowd(Arena());
        AgentParams params;
        params.stoppingDistance = stopping;
        const AgentId agent = crowd.Add({-15, 0, -15}, params);
        const Vector3 goal{-15, 0, 0};
        ASSERT_TRUE(crowd.SetDestination(agent, goal));
        EXPECT_EQ(crowd.Status(agent), PathStatus::Pending);
        float topSpeed = 0.0f;
        Simulate(crowd, 8.0f, [&] { topSpeed = std::max(topSpeed, glm::length(crowd.Velocity(agent))); });

        EXPECT_EQ(crowd.Status(agent), PathStatus::Complete) << stopping;
        EXPECT_NEAR(topSpeed, params.speed, 0.05f) << "it should have walked at full speed on the way";
        const float left = Horizontal(crowd.Position(agent), goal);
        EXPECT_LE(left, stopping + 0.1f) << stopping;
        EXPECT_GE(left, stopping - 0.25f) << "braked too late for stopping distance " << stopping;
        EXPECT_LT(glm::length(crowd.Velocity(agent)), 0.05f) << stopping;
        EXPECT_NEAR(crowd.RemainingDistance(agent), left, 0.05f) << stopping;
        EXPECT_NEAR(crowd.Position(agent).y, 0.0f, 0.2f);
    }
}

TEST(Crowd, AgentWalksAroundTheBoxNotThroughIt) {
    Crowd crowd(Arena());
    const AgentId agent = crowd.Add({-15, 0, 0});
    ASSERT_TRUE(crowd.SetDestination(agent, {15, 0, 0}));
    Vector3 last = crowd.Position(agent);
    // Checks the segment between two samples, not just the points, so a step that cut a corner of
    // the box would show too. The straight line is 30 m; 13 s at 3.5 m/s is about 45 m, enough for
    // the detour.
    Simulate(crowd, 13.0f, [&] {
        const Vector3 now = crowd.Position(agent);
        EXPECT_FALSE(Testing::CrossesBox(last, now, 0.3f)) << now.x << " " << now.z;
        last = now;
    });
    EXPECT_LT(Horizontal(crowd.Position(agent), {15, 0, 0}), 0.3f);
}

TEST(Crowd, StoppedAgentKeepsItsPathAndDoesNotMoveEvenWhenBumped) {
    Crowd crowd(Arena());
    const AgentId agent = crowd.Add({-10, 0, 10});
    crowd.SetDestination(agent, {10, 0, 10});
    Simulate(crowd, 1.0f);
    // Makes sure the agent is walking, or the zero velocity after stopping would prove nothing.
    ASSERT_GT(glm::length(crowd.Velocity(agent)), 1.0f);

    crowd.SetStopped(agent, true);
    EXPECT_TRUE(crowd.IsStopped(agent));
    EXPECT_EQ(crowd.Velocity(agent), Vector3(0.0f));
    const Vector3 held = crowd.Position(agent);
    const float remaining = crowd.RemainingDistance(agent);
    // Another agent walks straight through the stopped one's spot.
    const AgentId walker = crowd.Add(held + Vector3(0, 0, -6));
    crowd.SetDestination(walker, held + Vector3(0, 0, 6));
    float closest = 100.0f;
    Simulate(crowd, 7.0f, [&] { closest = std::min(closest, Horizontal(crowd.Position(walker), held)); });

    EXPECT_EQ(crowd.Position(agent), held);
    EXPECT_EQ(crowd.Velocity(agent), Vector3(0.0f));
    EXPECT_EQ(crowd.Status(agent), PathStatus::Complete);
    EXPECT_FLOAT_EQ(crowd.RemainingDistance(agent), remaining);
    EXPECT_GT(closest, 0.6f) << "the walker should steer round the stopped agent";
    EXPECT_LT(Horizontal(crowd.Position(walker), held + Vector3(0, 0, 6)), 0.3f) << "the walker got past";

    crowd.SetStopped(agent, false);
    Simulate(crowd, 7.0f);
    EXPECT_LT(Horizontal(crowd.Position(agent), {10, 0, 10}), 0.3f);
}

// A disabled agent can be moved by Warp but not by the simulation, and it keeps its handle,
// position and user value until it is enabled again.
TEST(Crowd, WarpPlacesADisabledAgentAndEnablingKeepsIt) {
    Crowd crowd(Arena());
    const AgentId agent = crowd.Add({-20, 0, -20}, {}, 77);
    ASSERT_TRUE(crowd.SetEnabled(agent, false));
    EXPECT_FALSE(crowd.IsEnabled(agent));
    EXPECT_FALSE(crowd.SetDestination(agent, {0, 0, 10})) << "disabled agents take no destination";
    EXPECT_EQ(crowd.Status(agent), PathStatus::None);

    ASSERT_TRUE(crowd.Warp(agent, {12, 1.5f, 7}));
    EXPECT_NEAR(crowd.Position(agent).x, 12.0f, 1e-4f);
    EXPECT_NEAR(crowd.Position(agent).y, 0.0f, 0.2f) << "snapped down onto the floor";
    EXPECT_NEAR(crowd.Position(agent).z, 7.0f, 1e-4f);
    Simulate(crowd, 0.5f);
    EXPECT_NEAR(crowd.Position(agent).x, 12.0f, 1e-4f) << "a disabled agent does not move";

    Log::Capture capture;
    EXPECT_FALSE(crowd.Warp(agent, {12, 30, 7}));
    EXPECT_TRUE(capture.Contains(Log::Level::Warning, "warp"));
    EXPECT_NEAR(crowd.Position(agent).z, 7.0f, 1e-4f) << "a failed warp leaves the agent where it was";

    ASSERT_TRUE(crowd.SetEnabled(agent, true));
    EXPECT_NEAR(crowd.Position(agent).x, 12.0f, 1e-3f);
    EXPECT_NEAR(crowd.Position(agent).z, 7.0f, 1e-3f);
    EXPECT_TRUE(crowd.IsOnMesh(agent));
    EXPECT_EQ(crowd.UserValue(agent), 77u);
    ASSERT_TRUE(crowd.SetDestination(agent, {12, 0, 15}));
    Simulate(crowd, 4.0f);
    EXPECT_LT(Horizontal(crowd.Position(agent), {12, 0, 15}), 0.3f);
}

// No second SetDestination is made. The trip left after the warp is 30 m along x = 20, about 8.6 s
// at 3.5 m/s, so the agent arrives in time only if it sets off again by itself.
TEST(Crowd, WarpOfAWalkingAgentKeepsItsDestination) {
    Crowd crowd(Arena());
    const AgentId agent = crowd.Add({-20, 0, -20});
    crowd.SetDestination(agent, {20, 0, -20});
    Simulate(crowd, 1.0f);
    ASSERT_TRUE(crowd.Warp(agent, {20, 0, 10}));
    EXPECT_EQ(crowd.Velocity(agent), Vector3(0.0f));
    Simulate(crowd, 10.0f);
    EXPECT_LT(Horizontal(crowd.Position(agent), {20, 0, -20}), 0.3f);
}

TEST(Crowd, UnreachableDestinationsArePartialOrInvalid) {
    Crowd crowd(Arena());
    const AgentId agent = crowd.Add({-15, 0, 0});

    ASSERT_TRUE(crowd.SetDestination(agent, {0, 2, 0})) << "the box top is on the mesh, just not reachable";
    Simulate(crowd, 5.0f);
    EXPECT_EQ(crowd.Status(agent), PathStatus::Partial);
    const Vector3 p = crowd.Position(agent);
    // The larger of |x| and |z| tells how far the agent is from a square box, whichever side it
    // stopped at. With BoxHalf at 3 m the limit is 4.2 m from the centre.
    EXPECT_LT(std::max(std::abs(p.x), std::abs(p.z)), Testing::BoxHalf + 1.2f) << "it waits beside the box";

    // Far outside the arena, so unlike the box top there is no mesh to aim at. The refused call
    // still replaces the partial path: the status turns Invalid and the distance infinite, where
    // ClearDestination gives None and 0.
    EXPECT_FALSE(crowd.SetDestination(agent, {100, 0, 100}));
    EXPECT_EQ(crowd.Status(agent), PathStatus::Invalid);
    EXPECT_TRUE(std::isinf(crowd.RemainingDistance(agent)));
    const Vector3 before = crowd.Position(agent);
    Simulate(crowd, 1.0f);
    EXPECT_LT(Horizontal(crowd.Position(agent), before), 0.05f) << "no path, no walking";

    crowd.ClearDestination(agent);
    EXPECT_EQ(crowd.Status(agent), PathStatus::None);
    EXPECT_EQ(crowd.RemainingDistance(agent), 0.0f);
}

TEST(Crowd, AreaMaskKeepsAgentsOffAnArea) {
    NavGeometry g = Testing::ArenaGeometry();
    // The strip runs from z = -30 to 30, past both ends of the arena, so there is no way round it
    // between x = 8 and 10.
    g.AddAreaBox({8, -1, -30}, {10, 1, 30}, 1);
    const NavMesh mesh = BuildNavMesh(g);
    Crowd crowd(mesh);
    AgentParams restricted;
    // Leaves area 1 out of the mask; the default mask of the other agent lets it cross.
    restricted.areas = AreaBit(WalkableArea);
    const AgentId free = crowd.Add({5, 0, -15});
    const AgentId kept = crowd.Add({5, 0, -12}, restricted);
    crowd.SetDestination(free, {15, 0, -15});
    crowd.SetDestination(kept, {15, 0, -12});
    Simulate(crowd, 6.0f);
    EXPECT_EQ(crowd.Status(free), PathStatus::Complete);
    EXPECT_LT(Horizontal(crowd.Position(free), {15, 0, -15}), 0.3f);
    EXPECT_EQ(crowd.Status(kept), PathStatus::Partial);
    EXPECT_LT(crowd.Position(kept).x, 8.05f);
}

// The trip is 40 m, so braking for the goal plays no part. With an acceleration of 2, going from
// 3.5 to 1 m/s takes 1.25 s: the speed is about 2.5 after 0.5 s and has settled at 1 after 2 s.
TEST(Crowd, ParameterChangesTakeEffectOnTheWay) {
    Crowd crowd(Arena());
    AgentParams params;
    const AgentId agent = crowd.Add({-20, 0, 20}, params);
    crowd.SetDestination(agent, {20, 0, 20});
    Simulate(crowd, 1.5f);
    EXPECT_NEAR(glm::length(crowd.Velocity(agent)), 3.5f, 0.1f);
    params.speed = 1.0f;
    params.acceleration = 2.0f;
    crowd.SetParams(agent, params);
    EXPECT_EQ(crowd.Params(agent).speed, 1.0f);
    Simulate(crowd, 0.5f);
    EXPECT_GT(glm::length(crowd.Velocity(agent)), 1.5f) << "slows down at the new, lower acceleration";
    Simulate(crowd, 1.5f);
    EXPECT_NEAR(glm::length(crowd.Velocity(agent)), 1.0f, 0.05f);
    EXPECT_NEAR(glm::length(crowd.DesiredVelocity(agent)), 1.0f, 0.05f);
    EXPECT_GT(crowd.DesiredVelocity(agent).x, 0.9f) << "heading along +x toward the destination";
}

TEST(Crowd, HandlesOfRemovedAgentsStayInvalid) {
    Crowd crowd(Arena());
    const AgentId a = crowd.Add({1, 0, 10}, {}, 1);
    const AgentId b = crowd.Add({2, 0, 10}, {}, 2);
    EXPECT_EQ(crowd.Count(), 2);
    EXPECT_TRUE(crowd.Remove(a));
    EXPECT_FALSE(crowd.Contains(a));
    const AgentId c = crowd.Add({3, 0, 10}, {}, 3);
    EXPECT_EQ(c.index, a.index) << "the slot is reused";
    EXPECT_NE(c, a) << "with a new generation";
    EXPECT_EQ(crowd.UserValue(c), 3u);
    EXPECT_EQ(crowd.UserValue(b), 2u);
    // Listed in slot order, not in order of adding: c took over the slot of a, which comes before
    // that of b.
    EXPECT_EQ(crowd.Agents(), (std::vector<AgentId>{c, b}));
    EXPECT_FALSE(crowd.Contains(AgentId{}));
}

// The four calls on the stale handle raise one assert each and must leave b, which now sits in the
// same slot, untouched. Contains answers false without an assert, and reading the user value of a
// null handle raises none either.
TEST(Crowd, UsingARemovedAgentAssertsAndChangesNothing) {
    Crowd crowd(Arena());
    const AgentId a = crowd.Add({1, 0, 10}, {}, 1);
    crowd.Remove(a);
    const AgentId b = crowd.Add({3, 0, 10}, {}, 2);  // in a's slot
    AssertCapture asserts;
    EXPECT_FALSE(crowd.Remove(a));
    EXPECT_FALSE(crowd.SetDestination(a, {0, 0, 0}));
    crowd.SetUserValue(a, 9);
    EXPECT_EQ(crowd.UserValue(a), 0u);
    EXPECT_EQ(asserts.Count(), 4u);
    EXPECT_TRUE(asserts.Contains("Remove"));
    EXPECT_TRUE(crowd.Contains(b));
    EXPECT_EQ(crowd.UserValue(b), 2u);
    EXPECT_FALSE(crowd.Contains(a));
    EXPECT_EQ(crowd.UserValue(AgentId{}), 0u) << "a null handle names nothing and is no error";
    EXPECT_EQ(asserts.Count(), 4u);
}

// maxAgents limits enabled agents only. Once a is disabled c takes its place, so b and c fill the
// crowd and a cannot be enabled again.
TEST(Crowd, FullCrowdRefusesMoreEnabledAgents) {
    CrowdSettings settings;
    settings.maxAgents = 2;
    Crowd crowd(Arena(), settings);
    const AgentId a = crowd.Add({1, 0, 10});
    const AgentId b = crowd.Add({3, 0, 10});
    Log::Capture capture;
    EXPECT_TRUE(crowd.Add({5, 0, 10}).IsNull());
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "full"));
    // A disabled agent frees its place for another.
    ASSERT_TRUE(crowd.SetEnabled(a, false));
    const AgentId c = crowd.Add({5, 0, 10});
    ASSERT_FALSE(c.IsNull());
    EXPECT_FALSE(crowd.SetEnabled(a, true));
    EXPECT_FALSE(crowd.IsEnabled(a));
    EXPECT_TRUE(crowd.Contains(b));
}

// Adding succeeds off the mesh, but the agent stays at the exact position given. Its destination
// is kept although the status is Invalid, and the warp makes it Pending.
TEST(Crowd, AgentAddedOffTheMeshWaitsForAWarp) {
    Crowd crowd(Arena());
    const AgentId agent = crowd.Add({0, 0, 60});
    ASSERT_FALSE(agent.IsNull());
    EXPECT_FALSE(crowd.IsOnMesh(agent));
    EXPECT_EQ(crowd.Position(agent), Vector3(0, 0, 60));
    crowd.SetDestination(agent, {0, 0, 10});
    EXPECT_EQ(crowd.Status(agent), PathStatus::Invalid);
    Simulate(crowd, 0.5f);
    EXPECT_EQ(crowd.Position(agent), Vector3(0, 0, 60));
    ASSERT_TRUE(crowd.Warp(agent, {0, 0, 20}));
    EXPECT_TRUE(crowd.IsOnMesh(agent));
    EXPECT_EQ(crowd.Status(agent), PathStatus::Pending)
        << "the destination set earlier is pursued after the warp";
    Simulate(crowd, 4.0f);
    EXPECT_LT(Horizontal(crowd.Position(agent), {0, 0, 10}), 0.3f);
}

TEST(Crowd, CrowdOnAnEmptyMeshHoldsNoAgents) {
    // Opened before the crowd, so that an error logged by the constructor is counted as well.
    Log::Capture capture;
    Crowd crowd{NavMesh()};
    EXPECT_FALSE(crowd.IsValid());
    EXPECT_TRUE(crowd.Add({0, 0, 0}).IsNull());
    crowd.Update(Step);
    EXPECT_GE(capture.Count(Log::Level::Error), 1u);
}

}  // namespace
}  // namespace Engine::Navigation
