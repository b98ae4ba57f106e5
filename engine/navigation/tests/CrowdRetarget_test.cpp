// Chasers re-target every update; nearby moves adjust the corridor, far ones search again.
#include "engine/navigation/Crowd.h"
#include "engine/navigation/tests/TestArena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Engine::Navigation {
namespace {

using Testing::Arena;

constexpr float Step = 1.0f / 30.0f;

float Horizontal(const Vector3& a, const Vector3& b) {
    return glm::distance(Vector2(a.x, a.z), Vector2(b.x, b.z));
}

// Walks a circle of radius 12 round the box at 2 m/s.
Vector3 CircleTarget(float t) {
    const float angle = t * 2.0f / 12.0f;
    return {12.0f * std::cos(angle), 0.0f, 12.0f * std::sin(angle)};
}

TEST(CrowdRetarget, EachChaserReachesItsMovingTargetAndStaysWithIt) {
    Crowd crowd(Arena());
    AgentParams params;
    params.stoppingDistance = 1.0f;
    // Six agents spread round the arena edge, each after its own target on the circle.
    constexpr int Count = 6;
    std::vector<AgentId> agents;
    for (int i = 0; i < Count; ++i) {
        const float angle = static_cast<float>(i) * 1.05f + 2.0f;
        agents.push_back(crowd.Add({21.0f * std::cos(angle), 0.0f, 21.0f * std::sin(angle)}, params));
    }
    // Targets 60 degrees apart on the circle (the circle takes 12 pi seconds).
    auto targetOf = [](int i, float t) {
        return CircleTarget(t + static_cast<float>(i) * 12.0f * 3.1416f / Count);
    };
    std::vector<float> caughtAt(Count, -1.0f);
    int calls = 0;
    float t = 0.0f;
    for (int step = 0; step < 25 * 30; ++step, t += Step) {
        for (int i = 0; i < Count; ++i) {
            const Vector3 target = targetOf(i, t);
            const float gap = Horizontal(crowd.Position(agents[static_cast<size_t>(i)]), target);
            // Trailing a 2 m/s target, braking settles the gap at 1 + 2²/(2 x 8) m, plus a frame of lag.
            if (caughtAt[static_cast<size_t>(i)] < 0.0f && gap < params.stoppingDistance + 0.5f) {
                caughtAt[static_cast<size_t>(i)] = t;
            } else if (caughtAt[static_cast<size_t>(i)] >= 0.0f) {
                ASSERT_LT(gap, params.stoppingDistance + 1.0f) << "agent " << i << " fell behind at t " << t;
            }
            ASSERT_TRUE(crowd.SetDestination(agents[static_cast<size_t>(i)], target));
            ++calls;
        }
        crowd.Update(Step);
    }
    for (int i = 0; i < Count; ++i) {
        EXPECT_GE(caughtAt[static_cast<size_t>(i)], 0.0f) << "agent " << i << " never caught up";
        EXPECT_LT(caughtAt[static_cast<size_t>(i)], 20.0f) << "agent " << i;
    }
    const CrowdStats& stats = crowd.Stats();
    EXPECT_EQ(stats.fullReplans + stats.corridorAdjustments + stats.keptDestinations,
              static_cast<std::uint64_t>(calls));
    // One search each to start, then about one per 6 m of target drift (50 m of walking).
    EXPECT_LT(stats.fullReplans, static_cast<std::uint64_t>(Count * 14));
    EXPECT_GT(stats.corridorAdjustments + stats.keptDestinations, 40u * stats.fullReplans);
    // The 2 m/s targets move 6.7 cm an update: every other call is within the tolerance and changes nothing.
    EXPECT_GT(stats.keptDestinations, static_cast<std::uint64_t>(calls) / 3);
    EXPECT_GT(stats.corridorAdjustments, static_cast<std::uint64_t>(calls) / 3);
}

TEST(CrowdRetarget, PackChasingOneTargetKeepsUp) {
    Crowd crowd(Arena());
    AgentParams params;
    params.stoppingDistance = 1.0f;
    std::vector<AgentId> agents;
    for (int i = 0; i < 12; ++i) {
        const float angle = static_cast<float>(i) * 0.52f;
        agents.push_back(crowd.Add({20.0f * std::cos(angle), 0.0f, 20.0f * std::sin(angle)}, params));
    }
    float t = 0.0f;
    for (int step = 0; step < 20 * 30; ++step, t += Step) {
        for (AgentId a : agents)
            crowd.SetDestination(a, CircleTarget(t));
        crowd.Update(Step);
    }
    // Twelve bodies cannot all touch one target: they trail it as a pack a few metres deep.
    float nearest = 100.0f, farthest = 0.0f;
    for (AgentId a : agents) {
        const float gap = Horizontal(crowd.Position(a), CircleTarget(t));
        nearest = std::min(nearest, gap);
        farthest = std::max(farthest, gap);
        EXPECT_EQ(crowd.Status(a), PathStatus::Complete);
    }
    EXPECT_LT(nearest, params.stoppingDistance + 0.6f);
    EXPECT_LT(farthest, 7.0f);
    EXPECT_GT(crowd.Stats().corridorAdjustments + crowd.Stats().keptDestinations,
              30u * crowd.Stats().fullReplans);
}

TEST(CrowdRetarget, AdjustedCorridorIsAsShortAsAFreshSearch) {
    Crowd crowd(Arena());
    const AgentId agent = crowd.Add({-18, 0, 0});
    // The target creeps along the far side of the box, so the path keeps bending round it.
    float worst = 0.0f;
    float t = 0.0f;
    for (int step = 0; step < 8 * 30; ++step, t += Step) {
        const Vector3 target{8.0f, 0.0f, -10.0f + 2.5f * t};
        crowd.SetDestination(agent, target);
        crowd.Update(Step);
        if (step % 10 != 0 || crowd.Status(agent) != PathStatus::Complete) continue;
        const PathResult fresh = Arena().FindPath(crowd.Position(agent), target);
        ASSERT_EQ(fresh.status, PathStatus::Complete);
        worst = std::max(worst, crowd.RemainingDistance(agent) - fresh.Length());
        EXPECT_GE(crowd.RemainingDistance(agent), fresh.Length() - 0.05f)
            << "shorter than the shortest path?";
    }
    EXPECT_LT(worst, 0.5f) << "the adjusted corridor strayed from the best path";
    // 240 calls, the target 8 cm further each: about every other one is kept, the rest adjust the corridor.
    EXPECT_GT(crowd.Stats().corridorAdjustments, 90u);
    EXPECT_GT(crowd.Stats().corridorAdjustments + crowd.Stats().keptDestinations, 230u);
}

TEST(CrowdRetarget, AlwaysReplanSearchesOnEveryCall) {
    CrowdSettings settings;
    settings.retarget = RetargetMode::AlwaysReplan;
    Crowd crowd(Arena(), settings);
    const AgentId agent = crowd.Add({-18, 0, 0});
    for (int step = 0; step < 90; ++step) {
        crowd.SetDestination(agent, CircleTarget(static_cast<float>(step) * Step));
        crowd.Update(Step);
    }
    EXPECT_EQ(crowd.Stats().fullReplans, 90u);
    EXPECT_EQ(crowd.Stats().corridorAdjustments, 0u);
    EXPECT_EQ(crowd.Status(agent), PathStatus::Complete);
}

TEST(CrowdRetarget, TargetJumpingFarOrThroughAWallIsSearchedAfresh) {
    NavGeometry g = Testing::ArenaGeometry();
    g.AddBox({10, 1.5f, -5}, {0.2f, 1.5f, 20});  // wall along x = 10 from z = -25 to 15; gap to the north
    const NavMesh mesh = BuildNavMesh(g);
    ASSERT_TRUE(mesh.IsValid());
    Crowd crowd(mesh);
    const AgentId agent = crowd.Add({0, 0, -15});
    crowd.SetDestination(agent, {9.0f, 0, -15});
    crowd.Update(Step);
    crowd.ResetStats();

    crowd.SetDestination(agent, {9.0f, 0, -14.9f});  // a step along the wall
    EXPECT_EQ(crowd.Stats().corridorAdjustments, 1u);
    crowd.SetDestination(agent, {11.0f, 0, -14.9f});  // 2 m on, but across the wall
    EXPECT_EQ(crowd.Stats().fullReplans, 1u);
    crowd.SetDestination(agent, {-20.0f, 0, 20.0f});  // far away
    EXPECT_EQ(crowd.Stats().fullReplans, 2u);
    crowd.SetDestination(agent, {11.0f, 0, -14.9f});
    EXPECT_EQ(crowd.Stats().fullReplans, 3u);

    for (int step = 0; step < 40 * 30; ++step)
        crowd.Update(Step);
    EXPECT_EQ(crowd.Status(agent), PathStatus::Complete);
    EXPECT_LT(Horizontal(crowd.Position(agent), {11.0f, 0, -14.9f}), 0.3f)
        << "round the wall through the gap";
}

TEST(CrowdRetarget, MovingTargetWhileThePathIsPendingIsFollowed) {
    Crowd crowd(Arena());
    const AgentId agent = crowd.Add({-18, 0, 15});
    crowd.SetDestination(agent, {18, 0, 15});
    ASSERT_EQ(crowd.Status(agent), PathStatus::Pending);
    crowd.SetDestination(agent,
                         {18, 0, 15.2f});  // before any update: same polygon, the pending search retargets
    EXPECT_EQ(crowd.Stats().fullReplans, 1u);
    EXPECT_EQ(crowd.Stats().corridorAdjustments, 1u);
    for (int step = 0; step < 14 * 30; ++step)
        crowd.Update(Step);
    EXPECT_LT(Horizontal(crowd.Position(agent), {18, 0, 15.2f}), 0.3f);
}

}  // namespace
}  // namespace Engine::Navigation
