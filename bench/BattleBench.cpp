// Per-frame cost of the battle simulation with 100, 500 and 1,000 chasing monsters, in total and by part
// (navigation crowd update, physics step, nearest-target queries), each against the same arena with the
// monsters idle (no one to chase), measured in the same run. After the table: how the frame grows from
// 500 to 1,000 monsters, and what idle monsters cost against chasing ones.
#include "app/Boot.h"
#include "combat/CombatTarget.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/navigation/behaviours/NavigationWorld.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "frame/SceneLoader.h"
#include "npc/Nextbot.h"
#include "npc/Spawners.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The battle's random numbers: BENCH_SEED, else 1, so runs compare the same fight.
uint32_t Seed() {
    const char* text = std::getenv("BENCH_SEED");
    return text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : 1u;
}

struct Battle {
    Game::Booted booted;
    Engine::Scene* arena = nullptr;

    Battle(int monsters, bool chasing) {
        Engine::Log::SetConsole(false);
        // A folder of this process: two benchmark runs at once must not refuse each other's data folder.
        const auto data =
            std::filesystem::temp_directory_path() / ("battle_bench_" + std::to_string(::getpid()));
        booted = Game::Boot({.assets = {},
                             .dataDir = data,
                             .fixedClock = true,
                             .openFirstScene = false,
                             .headlessAudio = true,
                             .seed = Seed()});
        if (!booted.ok) {
            std::fprintf(stderr, "battle bench: the game did not boot (see %s)\n",
                         (data / "game.log").c_str());
            std::exit(1);
        }
        Engine::World& world = *booted.world;
        world.LoadSceneAsync("Service", Engine::LoadSceneMode::Additive);
        world.LoadSceneAsync("Arena", Engine::LoadSceneMode::Additive);
        world.Frame();
        arena = world.FindScene("Arena");
        world.SetActiveScene(arena);
        auto* spawner = arena->Find("NextbotSpawner")->GetBehaviour<NextbotSpawner>();
        arena->Find("NextbotSpawner")->SetActive(true);
        Engine::LoadContext ctx;
        spawner->GetType().FindField("_targetCount")->load(spawner, monsters, ctx);
        if (!chasing) {
            // Nobody on the player's side: the monsters stand idle.
            arena->Find("Player")->SetActive(false);
            for (const char* s : {"HumanSpawner", "AgentSpawner"})
                arena->Find(s)->SetActive(false);
        }
        world.RunFrames(120);  // spawned and moving
    }
    ~Battle() { Engine::Log::SetConsole(true); }
};

void Frame(benchmark::State& state, bool chasing) {
    Battle battle(static_cast<int>(state.range(0)), chasing);
    for (auto _ : state)
        battle.booted.world->Frame();
    state.counters["monsters"] = static_cast<double>(MyCombat::CombatTargetsHolder::GetCount(false));
}
void BM_BattleFrame(benchmark::State& state) {
    Frame(state, true);
}
void BM_IdleFrame(benchmark::State& state) {
    Frame(state, false);
}

void Navigation(benchmark::State& state, bool chasing) {
    Battle battle(static_cast<int>(state.range(0)), chasing);
    auto* nav = battle.booted.world->GetSystem<Engine::Navigation::NavigationWorld>();
    for (auto _ : state)
        nav->Update();
}
void BM_BattleNavigation(benchmark::State& state) {
    Navigation(state, true);
}
void BM_IdleNavigation(benchmark::State& state) {
    Navigation(state, false);
}

void Physics(benchmark::State& state, bool chasing) {
    Battle battle(static_cast<int>(state.range(0)), chasing);
    auto* physics = battle.booted.world->GetSystem<Engine::Physics::PhysicsWorld>();
    for (auto _ : state)
        physics->PhysicsStep(0.02f);
}
void BM_BattlePhysicsStep(benchmark::State& state) {
    Physics(state, true);
}
void BM_IdlePhysicsStep(benchmark::State& state) {
    Physics(state, false);
}

void Queries(benchmark::State& state, bool chasing) {
    Battle battle(static_cast<int>(state.range(0)), chasing);
    std::vector<Engine::Vector3> at;
    for (size_t i = 0; i < battle.arena->RootCount(); ++i)
        if (battle.arena->Root(i)->GetBehaviour<Nextbot>())
            at.push_back(battle.arena->Root(i)->GetTransform().Position());
    for (auto _ : state)
        for (const auto& p : at)
            benchmark::DoNotOptimize(MyCombat::CombatTargetsHolder::GetNearestTarget(p, true));
}
void BM_BattleTargetQueries(benchmark::State& state) {
    Queries(state, true);
}
void BM_IdleTargetQueries(benchmark::State& state) {
    Queries(state, false);
}

}  // namespace

#define BATTLE_SIZES ->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(0.3)
BENCHMARK(BM_IdleFrame) BATTLE_SIZES->Repetitions(3);
BENCHMARK(BM_BattleFrame) BATTLE_SIZES->Repetitions(3);
BENCHMARK(BM_IdleNavigation) BATTLE_SIZES;
BENCHMARK(BM_BattleNavigation) BATTLE_SIZES;
BENCHMARK(BM_IdlePhysicsStep) BATTLE_SIZES;
BENCHMARK(BM_BattlePhysicsStep) BATTLE_SIZES;
BENCHMARK(BM_IdleTargetQueries) BATTLE_SIZES;
BENCHMARK(BM_BattleTargetQueries) BATTLE_SIZES;

namespace {

// Prints, after the usual table, how the frame grows with the battle and what idle monsters cost, as
// ratios of CPU times from this run (wall times on a shared machine include waiting for a core).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The battle changes from run to run (who is chased, who fell): the median of the repetitions.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration ? run.repetitions <= 1 : run.aggregate_name == "median")
                _times[run.run_name.str()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double chase500 = Find("BM_BattleFrame/500/"), chase1000 = Find("BM_BattleFrame/1000/");
        const double idle1000 = Find("BM_IdleFrame/1000/");
        std::printf("\nbattle frame, CPU time (same run):\n");
        if (chase500 > 0 && chase1000 > 0)
            std::printf("  1000 chasing: %.2f ms a frame; 1000 vs 500 chasing: %.2fx\n", chase1000 / 1000.0,
                        chase1000 / chase500);
        if (idle1000 > 0 && chase1000 > 0)
            std::printf("  1000 idle: %.2f ms a frame, %.2f of the chasing frame\n", idle1000 / 1000.0,
                        idle1000 / chase1000);
    }

private:
    double Find(const std::string& prefix) const {
        for (const auto& [name, time] : _times)
            if (name.rfind(prefix, 0) == 0) return time;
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
