// Cost of 200 skinned characters a frame: each one's animator (a 36-bone glTF chain playing its own looping
// clip) evaluated, its pose carried into model space and its bone palette built, against copying each
// character's bind pose, timed in the same run and reported as a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimatorInstance.h"
#include "engine/skinning/SkinnedModels.h"

namespace {

using namespace Engine;
using namespace Engine::Animation;
using Clock = std::chrono::steady_clock;

constexpr int Characters = 200;
constexpr float Dt = 1.0f / 60;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

const char* ControllerText = R"({ "name": "crowd", "layers": [ { "name": "Base",
  "states": [ { "name": "Sway", "clip": "Sway", "loop": true } ] } ] })";

// Times both jobs by hand within one iteration, so they share the same machine conditions; the
// results are in the counters, as the benchmark's own time covers the two together.
void SkinnedAnimatorsAgainstBindPose(benchmark::State& state) {
    std::optional<Render::Model> model = Render::LoadGltf(SKINNING_BENCH_MODEL);
    std::shared_ptr<const Skinning::SkinnedModel> skinned =
        model ? Skinning::MakeSkinnedModel(std::move(*model), SKINNING_BENCH_MODEL) : nullptr;
    if (!skinned) {
        state.SkipWithError("the benchmark model could not be read");
        return;
    }
    const auto controller = std::make_shared<const Controller>(*ReadControllerText(ControllerText, "crowd"));
    ClipLibrary clips;
    // Keyed by name, which is how the controller's state refers to its clip.
    for (const Clip& clip : skinned->clips)
        clips[clip.name] = std::make_shared<const Clip>(clip);
    std::vector<AnimatorInstance> animators;
    animators.reserve(Characters);
    for (int i = 0; i < Characters; ++i) {
        animators.emplace_back(controller, skinned->skeleton, clips);
        // Starts are spread over 0 to 0.995: animator 50 gets 50 / 200 = 0.25.
        animators.back().Play("Sway", 0, float(i) / Characters);  // out of step, like a crowd
    }
    std::vector<Pose> bindCopies(Characters);
    std::vector<Matrix4> bones, palette;

    double animated = 0, copied = 0;
    for (auto _ : state) {
        // AppendPalette only appends, so without this the palette would grow every frame; clearing
        // keeps the capacity and stays outside the timed part.
        palette.clear();
        const auto t0 = Clock::now();
        for (AnimatorInstance& a : animators) {
            a.Update(Dt);
            // `bones` is scratch shared by all characters, so each palette has to be appended
            // before the next pose overwrites it.
            ModelSpace(*skinned->skeleton, a.GetPose(), bones);
            Skinning::AppendPalette(*skinned, 0, bones, palette);
        }
        const auto t1 = Clock::now();
        for (Pose& p : bindCopies)
            p.CopyRest(*skinned->skeleton);
        const auto t2 = Clock::now();
        // Keeps the optimiser from dropping work whose results are otherwise unread; placed after
        // the last clock reading so it costs neither side.
        benchmark::DoNotOptimize(palette.data());
        benchmark::DoNotOptimize(bindCopies.back().bones.data());
        animated += Seconds(t1 - t0);
        copied += Seconds(t2 - t1);
    }
    const double n = double(state.iterations());
    state.counters["bones"] = double(skinned->skeleton->BoneCount());
    // Summed seconds to milliseconds a frame: 0.6 s over 300 iterations gives 2 ms.
    state.counters["ms_per_frame_skinned_animators"] = 1000.0 * animated / n;
    state.counters["ms_per_frame_bind_copy"] = 1000.0 * copied / n;
    state.counters["ratio_skinned_animators_to_bind_copy"] = animated / copied;
}
// A fixed count makes every run play the same stretch, 300 / 60 = 5 s for each animator.
BENCHMARK(SkinnedAnimatorsAgainstBindPose)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
