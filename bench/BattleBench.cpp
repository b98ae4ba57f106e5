// Per-frame cost of the battle simulation with 100, 500 and 1,000 chasing monsters, in total and by part
// (navigation crowd update, physics step, nearest-target queries), each against the same arena with the
// monsters idle (no one to chase), measured in the same run.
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

#include <filesystem>
#include <memory>

namespace {

struct Battle {
    Game::Booted booted;
    Engine::Scene* arena = nullptr;

    Battle(int monsters, bool chasing) {
        Engine::Log::SetConsole(false);
        const auto data = std::filesystem::temp_directory_path() / "battle_bench";
        booted = Game::Boot({.assets = {},
                             .dataDir = data,
                             .fixedClock = true,
                             .openFirstScene = false,
                             .headlessAudio = true});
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
            arena->Find("StandInSurvivor")->SetActive(false);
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
BENCHMARK(BM_IdleFrame) BATTLE_SIZES;
BENCHMARK(BM_BattleFrame) BATTLE_SIZES;
BENCHMARK(BM_IdleNavigation) BATTLE_SIZES;
BENCHMARK(BM_BattleNavigation) BATTLE_SIZES;
BENCHMARK(BM_IdlePhysicsStep) BATTLE_SIZES;
BENCHMARK(BM_BattlePhysicsStep) BATTLE_SIZES;
BENCHMARK(BM_IdleTargetQueries) BATTLE_SIZES;
BENCHMARK(BM_BattleTargetQueries) BATTLE_SIZES;

BENCHMARK_MAIN();
