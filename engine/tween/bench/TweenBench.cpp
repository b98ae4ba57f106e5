// Cost of playing 10,000 endless yoyo move tweens per frame, against a plain loop that does the same
// interpolation on as many transforms, timed in the same run and reported as a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace {

using namespace Engine;
using Clock = std::chrono::steady_clock;

constexpr int Count = 10000;
constexpr float Period = 2.0f;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

Vector3 StartOf(int i) {
    return {float(i % 100), 0.0f, float(i / 100)};
}

/// The baseline: what a hand-written bobbing loop would do for one transform.
struct PlainBob {
    Transform* transform;
    Vector3 from, to;
    double elapsed = 0;

    void Step(float dt) {
        elapsed += dt;
        const double cycle = std::floor(elapsed / Period);
        float local = float(elapsed - cycle * Period) / Period;
        if (long(cycle) % 2 == 1) local = 1 - local;
        transform->SetPosition(from + (to - from) * Tween::Evaluate(Tween::DefaultEase, local));
    }
};

void MoveTweens(benchmark::State& state) {
    World world{{.fixedClock = true}};
    Tween::TweenSystem& tweens = Tween::Install(world);
    std::vector<PlainBob> plain;
    plain.reserve(Count);
    for (int i = 0; i < Count; ++i) {
        Transform& tweened = GameObject::Create("tweened")->GetTransform();
        tweened.SetPosition(StartOf(i));
        Tween::Move(tweened, StartOf(i) + Vector3(0, 2, 0), Period).SetLoops(-1, Tween::LoopMode::Yoyo);
        Transform& looped = GameObject::Create("looped")->GetTransform();
        looped.SetPosition(StartOf(i));
        plain.push_back({&looped, StartOf(i), StartOf(i) + Vector3(0, 2, 0)});
    }
    world.Frame();  // starts every tween, sets the frame time
    const float dt = world.Time().deltaTime;

    double tweenTime = 0, plainTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        tweens.Update();
        const auto t1 = Clock::now();
        for (PlainBob& b : plain)
            b.Step(dt);
        const auto t2 = Clock::now();
        tweenTime += Seconds(t1 - t0);
        plainTime += Seconds(t2 - t1);
    }
    benchmark::DoNotOptimize(plain.back().transform->Position());
    const double n = double(state.iterations());
    state.counters["ms_per_frame_tweens"] = 1000.0 * tweenTime / n;
    state.counters["ms_per_frame_plain"] = 1000.0 * plainTime / n;
    state.counters["ratio_tweens_to_plain"] = tweenTime / plainTime;
}
BENCHMARK(MoveTweens)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
