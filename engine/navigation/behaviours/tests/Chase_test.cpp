/*
 * Runs a load scenario: two hundred agents chase a moving target round the box for twelve
 * simulated seconds. Each frame sets the new goal on every agent before the world steps, as game
 * code chasing a player would. Afterwards it checks the pack's distance to the target, that nobody
 * is inside the box, and from the crowd's counters that the constant re-targeting rarely cost a
 * full path search.
 */
#include "engine/navigation/behaviours/tests/NavScene.h"

#include <cmath>
#include <vector>

namespace Engine::Navigation {
namespace {

using namespace Testing;

using ChaseTest = NavSceneTest;

// Uses simulated frames and counters, not wall-clock time, so the result does not depend on the
// machine's speed.
TEST_F(ChaseTest, TwoHundredAgentsFollowATargetMovedEveryFrame) {
    Scene* scene = Load(ArenaScene());
    GameObject* root = scene->Find("Navigation");
    std::vector<NavMeshAgent*> agents;
    // A 20 x 10 block of monsters on the far side of the arena.
    for (int i = 0; i < 200; ++i) {
        GameObject* monster = GameObject::Create("Monster", root);
        // The remainder picks one of 20 columns and the integer division one of 10 rows. Monster
        // 45 is in column 5, row 2, at x = -9, z = -17.8. The last row is at z = -6.6, still clear
        // of the box.
        monster->GetTransform().SetPosition(
            {-19.0f + 2.0f * static_cast<float>(i % 20), 0, -21.0f + 1.6f * static_cast<float>(i / 20)});
        auto* agent = monster->AddBehaviour<NavMeshAgent>();
        agent->SetRadius(0.4f);
        agent->SetStoppingDistance(1.0f);
        agents.push_back(agent);
    }
    std::vector<Vector3> start;
    // The target circles the box at 2 m/s, radius 10 m; every monster re-targets every frame.
    auto target = [](int frame) {
        // An angle of 0.2 radians a second on a 10 m radius gives the 2 m/s; over the run the
        // target covers 2.4 radians, about 137 degrees.
        const float a = static_cast<float>(frame) / 60.0f * 0.2f;
        return Vector3(10.0f * std::cos(a), 0.0f, 10.0f * std::sin(a));
    };
    for (NavMeshAgent* agent : agents)
        start.push_back(agent->GetTransform().Position());
    const int frames = 60 * 12;
    for (int frame = 0; frame < frames; ++frame) {
        const Vector3 goal = target(frame);
        for (NavMeshAgent* agent : agents)
            agent->SetDestination(goal);
        _world->Frame();
    }
    Crowd* crowd = Find<NavMeshSurface>(scene, "Navigation")->GetCrowd();
    ASSERT_NE(crowd, nullptr);
    EXPECT_EQ(crowd->Count(), 200);
    // One step past the last goal that was set, a difference of only about 3 cm.
    const Vector3 goal = target(frames);
    int close = 0;
    float sum = 0.0f, worst = 0.0f, leastWalked = 1e9f;
    for (size_t i = 0; i < agents.size(); ++i) {
        const Vector3 p = agents[i]->GetTransform().Position();
        const float d = Horizontal(p, goal);
        sum += d;
        worst = std::max(worst, d);
        leastWalked = std::min(leastWalked, Horizontal(p, start[i]));
        // Both limits apply to each monster, so a good average cannot hide one that got stuck.
        EXPECT_LT(d, 18.0f) << "monster " << i << " fell behind";
        EXPECT_GT(Horizontal(p, start[i]), 8.0f) << "monster " << i << " did not follow";
        EXPECT_FALSE(std::abs(p.x) < BoxHalf && std::abs(p.z) < BoxHalf) << "monster " << i << " in the box";
        if (d < 8.0f) ++close;
    }
    EXPECT_GT(close, 140) << "most of the pack is at the target's heels; mean distance " << sum / 200.0f;
    // Following a target that moves a little every frame reuses the corridors: almost no full searches.
    const CrowdStats& stats = crowd->Stats();
    // The run makes 200 x 720 = 144,000 requests. One full search per agent would already demand
    // more than 20,000 cheap updates; searching again on every move would fail by far.
    EXPECT_GT(stats.corridorAdjustments + stats.keptDestinations, 100u * stats.fullReplans)
        << stats.corridorAdjustments << " adjustments, " << stats.keptDestinations << " kept, "
        << stats.fullReplans << " searches";
}

}  // namespace
}  // namespace Engine::Navigation
