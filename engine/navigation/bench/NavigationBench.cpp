// Navigation costs: baking the arena, and crowds chasing a target that moves every update, with
// corridor adjustment against a full search per update. Ratios are printed at the end.
#include "engine/navigation/Crowd.h"
#include "engine/navigation/tests/TestArena.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace Engine;
using namespace Engine::Navigation;

constexpr float Dt = 1.0f / 60.0f;
constexpr int Frames = 600;  // 10 s of play per measurement, the same for both modes
constexpr int WarmUpFrames = 60;

// Scene 0: the arena with its box, four pillars and a low wall. Scene 1: a field of 36 pillars.
NavGeometry SceneGeometry(int scene) {
    return scene == 0 ? Testing::ObstacleArenaGeometry() : Testing::PillarFieldGeometry();
}

const NavMesh& Mesh(int scene) {
    static const NavMesh meshes[2] = {BuildNavMesh(SceneGeometry(0), Testing::ArenaSettings()),
                                      BuildNavMesh(SceneGeometry(1), Testing::ArenaSettings())};
    return meshes[scene];
}

// The target runs a circle of radius 16 at 3 m/s, threading between the pillars and the box.
Vector3 Target(int frame) {
    const float angle = static_cast<float>(frame) * Dt * 3.0f / 16.0f;
    return {16.0f * std::cos(angle), 0.0f, 16.0f * std::sin(angle)};
}

struct Chase {
    Crowd crowd;
    std::vector<AgentId> agents;
    int frame = 0;

    Chase(int scene, int count, RetargetMode mode) : crowd(Mesh(scene), MakeSettings(mode)) {
        // A grid over the whole floor, snapped onto the mesh.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        for (int i = 0; static_cast<int>(agents.size()) < count; ++i) {
            const float x = -22.0f + 44.0f * static_cast<float>(i % side) / static_cast<float>(side - 1);
            const float z =
                -22.0f + 44.0f * static_cast<float>((i / side) % side) / static_cast<float>(side - 1);
            const auto p = Mesh(scene).FindNearestPoint({x, 0.0f, z}, {2.0f, 1.0f, 2.0f});
            if (p) agents.push_back(crowd.Add(p->position));
        }
        for (int i = 0; i < WarmUpFrames; ++i)
            Step();
    }
    static CrowdSettings MakeSettings(RetargetMode mode) {
        CrowdSettings s;
        s.maxAgents = 512;
        s.retarget = mode;
        return s;
    }
    void Retarget() {
        const Vector3 target = Target(frame);
        for (AgentId a : agents)
            crowd.SetDestination(a, target);
    }
    void Step() {
        Retarget();
        crowd.Update(Dt);
        ++frame;
    }
};

void BM_BuildArena(benchmark::State& state) {
    const NavGeometry geometry = SceneGeometry(static_cast<int>(state.range(0)));
    int polygons = 0;
    for (auto _ : state) {
        const NavMesh mesh = BuildNavMesh(geometry, Testing::ArenaSettings());
        polygons = mesh.PolygonCount();
        benchmark::DoNotOptimize(polygons);
    }
    state.counters["polygons"] = polygons;
    state.counters["triangles"] = static_cast<double>(geometry.TriangleCount());
}
BENCHMARK(BM_BuildArena)->ArgName("scene")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame: every agent re-targeted, then one crowd update (the searches a re-target asks for
// run inside the update, so only the whole frame compares the two modes fairly).
void BM_ChaseFrame(benchmark::State& state) {
    Chase chase(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                state.range(2) == 0 ? RetargetMode::AdjustCorridor : RetargetMode::AlwaysReplan);
    chase.crowd.ResetStats();
    double gap = 0.0;
    for (auto _ : state)
        chase.Step();
    for (AgentId a : chase.agents)
        gap += glm::distance(chase.crowd.Position(a), Target(chase.frame));
    const CrowdStats& s = chase.crowd.Stats();
    state.counters["searches/frame"] =
        static_cast<double>(s.fullReplans) / static_cast<double>(state.iterations());
    state.counters["mean gap m"] = gap / static_cast<double>(chase.agents.size());
}
BENCHMARK(BM_ChaseFrame)
    ->ArgNames({"scene", "agents", "replan"})
    ->ArgsProduct({{0, 1}, {200, 500}, {0, 1}})
    ->Iterations(Frames)
    ->Unit(benchmark::kMillisecond);

// Prints, after the usual table, how many times slower a full search per update is.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            _times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nfull search per update vs corridor adjustment (same run):\n");
        for (int scene : {0, 1}) {
            for (int agents : {200, 500}) {
                const std::string stem = "BM_ChaseFrame/scene:" + std::to_string(scene) +
                                         "/agents:" + std::to_string(agents) + "/replan:";
                const double adjust = Find(stem + "0"), replan = Find(stem + "1");
                if (adjust > 0 && replan > 0) {
                    std::printf(
                        "  scene %d, %3d agents: adjust %7.3f ms/frame, replan %7.3f ms/frame, ratio %.2fx\n",
                        scene, agents, adjust, replan, replan / adjust);
                }
            }
        }
    }

private:
    double Find(const std::string& prefix) const {
        for (const auto& [name, time] : _times) {
            if (name.rfind(prefix, 0) == 0) return time;
        }
        return -1.0;
    }
    std::map<std::string, double> _times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
