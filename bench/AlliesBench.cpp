// One battle frame on the arena with 20 armed allies and 200 chasing monsters (brains, animation,
// navigation and physics included) against the same frame with the allies' state machines stopped, in the
// same run; the allies and the player are made sturdy so both battles keep their numbers.
#include "app/Boot.h"
#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "engine/aikit/AiController.h"
#include "engine/animation/behaviours/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Scene.h"
#include "npc/Spawners.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Allies = 20;
constexpr int Monsters = 200;

// A booted game with the arena loaded and its battle under way. All of that happens in the
// constructor, before the timed loop starts, so only Frame is measured.
struct AllyBattle {
    Game::Booted booted;
    Engine::Scene* arena = nullptr;

    explicit AllyBattle(bool armed) {
        Engine::Log::SetConsole(false);
        // The process id keeps two benchmark runs at once out of the same data folder.
        const auto data =
            std::filesystem::temp_directory_path() / ("ally_bench_" + std::to_string(::getpid()));
        booted = Game::Boot({.assets = {},
                             .dataDir = data,
                             .fixedClock = true,
                             .openFirstScene = false,
                             .headlessAudio = true,
                             .seed = 1});
        if (!booted.ok) {
            std::fprintf(stderr, "allies bench: the game did not boot (see %s)\n",
                         (data / "game.log").c_str());
            std::exit(1);
        }
        Engine::World& world = *booted.world;
        world.LoadSceneAsync("Service", Engine::LoadSceneMode::Additive);
        world.LoadSceneAsync("Arena", Engine::LoadSceneMode::Additive);
        // The scenes are requested asynchronously, so a frame has to run before the arena can be
        // found.
        world.Frame();
        arena = world.FindScene("Arena");
        world.SetActiveScene(arena);
        Engine::LoadContext ctx;
        for (auto [name, count] :
             {std::pair{"NextbotSpawner", Monsters}, std::pair{"HumanSpawner", Allies}}) {
            Engine::GameObject* spawner = arena->Find(name);
            spawner->SetActive(true);
            Engine::Behaviour* b = spawner->BehaviourAt(0);
            // Writes the spawner's target count through reflection, so one loop serves both
            // spawners without naming their classes.
            b->GetType().FindField("_targetCount")->load(b, count, ctx);
        }
        // Lets the spawners put characters in the arena; the loop below can change only those
        // already there.
        world.RunFrames(3);
        for (size_t i = 0; i < arena->RootCount(); ++i) {
            Engine::GameObject* root = arena->Root(i);
            auto* health = root->GetBehaviour<HealthController>();
            auto* target = root->GetBehaviour<MyCombat::CombatTarget>();
            // IsAlly picks the player too, so that side does not fall and thin out the battle
            // during the measurement.
            if (health && target && target->IsAlly()) health->Init(1e9f);
            // The one place where the variants differ: unless armed, the state machines are
            // stopped while the characters stay in the scene.
            if (auto* brain = root->GetBehaviour<Engine::AiKit::AiController>(); brain && !armed)
                brain->StopStateMachine();
        }
        world.RunFrames(180);  // under way: allies on their rounds or fighting, monsters chasing
        for (size_t i = 0; i < arena->RootCount(); ++i)
            if (auto* anim = arena->Root(i)->GetBehaviourInChildren<Engine::Animation::Animator>())
                animators.emplace_back(anim);
    }
    // Headless nothing draws, so nothing would be seen: every character is posed as if all were on screen.
    void Frame() {
        // The stored references are tested because a character may be gone since setup.
        for (const auto& anim : animators)
            if (anim) anim->SetVisible(true);
        booted.world->Frame();
    }
    // Declared after booted, so these references are destroyed before the game they point into.
    std::vector<Engine::Ref<Engine::Animation::Animator>> animators;
    ~AllyBattle() { Engine::Log::SetConsole(true); }
};

// The benchmark library may call this several times for one result, and each call boots a fresh
// battle.
void Run(benchmark::State& state, bool armed) {
    AllyBattle battle(armed);
    for (auto _ : state)
        battle.Frame();
    state.counters["posed"] = static_cast<double>(battle.animators.size());
    // Less one for the player, who is counted on the allies' side: 21 targets give 20.
    state.counters["allies"] = static_cast<double>(MyCombat::CombatTargetsHolder::GetCount(true) - 1);
    state.counters["monsters"] = static_cast<double>(MyCombat::CombatTargetsHolder::GetCount(false));
}
void BM_AlliesIdleFrame(benchmark::State& state) {
    Run(state, false);
}
void BM_AlliesArmedFrame(benchmark::State& state) {
    Run(state, true);
}

}  // namespace

BENCHMARK(BM_AlliesIdleFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_AlliesArmedFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);

namespace {

// After the table: the armed frame in milliseconds and against the idle one (CPU times, medians).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With three repetitions the library reports the runs plus their aggregates; the median
        // alone is kept, under the bare function name without its option suffixes.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                _times[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A benchmark left out by a filter reads as 0 here, and then no ratio is printed. Times
        // are in the registered unit, milliseconds: idle 4 and armed 6 print as 1.50x.
        const double idle = _times["BM_AlliesIdleFrame"], armed = _times["BM_AlliesArmedFrame"];
        if (idle > 0 && armed > 0)
            std::printf(
                "\n%d armed allies and %d monsters: %.2f ms a frame, %.2fx the frame with the allies "
                "idle (%.2f ms)\n",
                Allies, Monsters, armed, armed / idle, idle);
    }

private:
    std::map<std::string, double> _times;
};

}  // namespace

// Takes the place of the library's stock main so that the custom reporter can be passed in.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
