// Step cost of a large box stack against a small one, and ray casts into the large one. Speeds are
// reported as ratios against a baseline timed in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/World.h"

namespace {

using namespace Engine;
using namespace Engine::Physics;

constexpr float Dt = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

/// Columns of ten 1 m boxes standing on a ground slab, `count` boxes in all, kept awake.
std::unique_ptr<World> MakeStack(int count) {
    auto world = std::make_unique<World>();
    ColliderDesc ground;
    // Shape::Box takes half extents: the slab is 1 m thick and, centred at y = -0.5, has its top
    // at y = 0.
    ground.shape = Shape::Box({100.0f, 0.5f, 100.0f});
    ground.pose.position = {0.0f, -0.5f, 0.0f};
    world->CreateCollider(ground);
    // Rounds up so that a partly filled column counts. 1000 boxes give 100 columns on a 10 by 10
    // grid; 100 boxes give 10 columns on a grid 4 wide.
    const int columns = (count + 9) / 10;
    const int side = int(std::ceil(std::sqrt(float(columns))));
    for (int i = 0; i < count; ++i) {
        // Box 57 goes to column 5, level 7.
        const int column = i / 10, level = i % 10;
        BodyDesc desc;
        // Columns stand 1.5 m apart, which leaves half a metre between them. Levels are 1.001 m
        // apart, so boxes start with a 1 mm gap and not overlapping.
        desc.pose.position = {1.5f * float(column % side), 0.5f + 1.001f * float(level),
                              1.5f * float(column / side)};
        // A sleeping stack would cost next to nothing to step and the timing would say little.
        desc.allowSleep = false;
        const BodyId box = world->CreateBody(desc);
        ColliderDesc shape;
        shape.shape = Shape::Box(Vector3(0.5f));
        world->CreateCollider(shape, box);
    }
    for (int i = 0; i < 60; ++i)
        world->Step(Dt);  // settle into resting contact
    return world;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void StepStack(benchmark::State& state) {
    auto world = MakeStack(int(state.range(0)));
    for (auto _ : state)
        world->Step(Dt);
}
BENCHMARK(StepStack)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Steps both stacks in turn within one iteration, so a slow phase of the machine affects both and
// largely cancels out of the ratio.
void StepRatio(benchmark::State& state) {
    auto small = MakeStack(100);
    auto large = MakeStack(1000);
    double smallTime = 0.0, largeTime = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        small->Step(Dt);
        const auto t1 = Clock::now();
        large->Step(Dt);
        const auto t2 = Clock::now();
        smallTime += Seconds(t1 - t0);
        largeTime += Seconds(t2 - t1);
    }
    const double n = double(state.iterations());
    state.counters["ms_per_step_100"] = 1000.0 * smallTime / n;
    state.counters["ms_per_step_1000"] = 1000.0 * largeTime / n;
    state.counters["ratio_1000_to_100"] = largeTime / smallTime;
}
// A fixed count means both worlds advance by the same 300 steps, 5 simulated seconds, in every
// run.
BENCHMARK(StepRatio)->Unit(benchmark::kMillisecond)->Iterations(300);

/// Downward and slanted rays over the stack's footprint, the same set every run.
std::vector<std::pair<Vector3, Vector3>> MakeRays(int count) {
    std::mt19937 random(12345);
    // Ten columns at 1.5 m cover -0.5 to 14, so the range -1 to 16 overshoots the stack a little.
    // Start heights from 0.5 to 20 put some origins above the boxes and others among them.
    std::uniform_real_distribution<float> across(-1.0f, 16.0f), height(0.5f, 20.0f), slant(-0.5f, 0.5f);
    std::vector<std::pair<Vector3, Vector3>> rays;
    for (int i = 0; i < count; ++i)
        rays.push_back(
            {{across(random), height(random), across(random)}, {slant(random), -1.0f, slant(random)}});
    return rays;
}

// Casts one set of rays into the stack and into a bare ground slab. The difference between the two
// is the cost of the boxes.
void RayCasts(benchmark::State& state) {
    auto stack = MakeStack(1000);
    World empty;  // baseline: the same rays over bare ground
    ColliderDesc ground;
    ground.shape = Shape::Box({100.0f, 0.5f, 100.0f});
    ground.pose.position = {0.0f, -0.5f, 0.0f};
    empty.CreateCollider(ground);
    const auto rays = MakeRays(1000);
    double stackTime = 0.0, emptyTime = 0.0;
    int hits = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // From at most 20 m up and with slants of at most 0.5 per axis, 50 m is enough to reach
        // the ground.
        for (const auto& [origin, direction] : rays)
            hits += stack->CastRay(origin, direction, 50.0f).has_value();
        const auto t1 = Clock::now();
        for (const auto& [origin, direction] : rays)
            hits += empty.CastRay(origin, direction, 50.0f).has_value();
        const auto t2 = Clock::now();
        stackTime += Seconds(t1 - t0);
        emptyTime += Seconds(t2 - t1);
    }
    // Uses the hit count, so the compiler cannot drop the casts as having no effect.
    benchmark::DoNotOptimize(hits);
    const double rays_ = double(state.iterations()) * double(rays.size());
    state.counters["rays_per_second_stack"] = rays_ / stackTime;
    state.counters["rays_per_second_ground"] = rays_ / emptyTime;
    state.counters["cost_ratio_stack_to_ground"] = stackTime / emptyTime;
}
BENCHMARK(RayCasts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
