// Cost of evaluating 200 characters' animators per frame (a 30-bone skeleton, a base layer with a 2D
// locomotion blend tree of nine clips and a masked arms layer cross-fading between two clips), against
// copying each character's bind pose, timed in the same run and reported as a ratio; and the same animators
// updated without their pose (characters nobody sees) against the full update.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimatorInstance.h"

namespace {

using namespace Engine;
using namespace Engine::Animation;
using Clock = std::chrono::steady_clock;

constexpr int Characters = 200;
constexpr int Bones = 30;
constexpr float Dt = 1.0f / 60;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::shared_ptr<const Skeleton> MakeSkeleton() {
    auto s = std::make_shared<Skeleton>();
    // The parent index makes a binary tree: bones 1 and 2 hang from bone 0, bones 3 and 4 from
    // bone 1, and bone 29 from bone 14. A parent always has a lower index than its child, so it is
    // added first.
    for (int b = 0; b < Bones; ++b)
        s->AddBone("bone" + std::to_string(b), b == 0 ? -1 : (b - 1) / 2,
                   {{0, 0.1f, 0}, {1, 0, 0, 0}, {1, 1, 1}});
    s->AddFloatChannel("Weapon/Slide");
    s->AddFlagChannel("Magazine");
    return s;
}

// Every bone keyed at 30 frames per second for a second, position and rotation, like an exported clip.
std::shared_ptr<const Clip> MakeClip(const std::string& name, float phase) {
    auto c = std::make_shared<Clip>();
    c->name = name;
    c->length = 1;
    c->loop = true;
    for (int b = 0; b < Bones; ++b) {
        BoneCurves curves;
        curves.bone = "bone" + std::to_string(b);
        // The inclusive bound gives 31 keys, so both ends of the one-second loop are keyed.
        for (int k = 0; k <= 30; ++k) {
            const float t = k / 30.0f;
            curves.position.times.push_back(t);
            // The phase sets the clips apart, so a blend mixes different values. 6.28 is nearly a
            // full turn in radians, which makes the last key almost equal to the first and the
            // loop close to seamless.
            curves.position.values.push_back({0.01f * std::sin(t * 6.28f + phase + b), 0.1f, 0});
            curves.rotation.times.push_back(t);
            curves.rotation.values.push_back(Math::Euler({10 * std::sin(t * 6.28f + phase), float(b), 0}));
        }
        c->bones.push_back(std::move(curves));
    }
    // One event in the middle of each loop gives the event code work to do in both timed passes.
    c->events = {{0.5f, "Footstep", 0, false}};
    return c;
}

// The order of the parameters matters: the benchmark sets them by index, 0 for Horizontal, 1 for
// Vertical and 2 for Fire. The clip names must match the keys of the clip library built there.
// Fire returns to Idle by exit time alone, so each trigger leads to two cross-fades.
const char* ControllerText = R"({ "name": "bench",
  "parameters": [ { "name": "Horizontal", "type": "float" }, { "name": "Vertical", "type": "float" },
                  { "name": "Fire", "type": "trigger" } ],
  "layers": [
    { "name": "Base", "states": [ { "name": "Locomotion", "tree": { "type": "freeformDirectional2d",
        "parameter": "Horizontal", "parameterY": "Vertical", "children": [
          { "clip": "c", "position": [0, 0] }, { "clip": "f", "position": [0, 1] }, { "clip": "b", "position": [0, -1] },
          { "clip": "r", "position": [1, 0] }, { "clip": "l", "position": [-1, 0] },
          { "clip": "fr", "position": [0.7, 0.7] }, { "clip": "fl", "position": [-0.7, 0.7] },
          { "clip": "br", "position": [0.7, -0.7] }, { "clip": "bl", "position": [-0.7, -0.7] } ] } } ] },
    { "name": "Arms", "mask": ["bone3", "bone4"], "states": [
        { "name": "Idle", "clip": "arms idle",
          "transitions": [ { "to": "Fire", "duration": 0.1, "conditions": [ { "parameter": "Fire", "mode": "trigger" } ] } ] },
        { "name": "Fire", "clip": "arms fire", "transitions": [ { "to": "Idle", "exitTime": 0.5, "duration": 0.1 } ] } ] } ] })";

// Times three passes in every iteration: full updates, bind pose copies and updates without a
// pose. Running them side by side lets a change in machine speed touch all three, which keeps the
// ratios steadier than the milliseconds.
void AnimatorsAgainstBindPose(benchmark::State& state) {
    const auto skeleton = MakeSkeleton();
    const auto controller = std::make_shared<const Controller>(*ReadControllerText(ControllerText, "bench"));
    ClipLibrary clips;
    float phase = 0;
    // The phase grows by 0.7 for each clip, from 0.7 for "c" to 7.7 for "arms fire".
    for (const char* name : {"c", "f", "b", "r", "l", "fr", "fl", "br", "bl", "arms idle", "arms fire"})
        clips[name] = MakeClip(name, phase += 0.7f);
    // The two groups are separate instances fed the same inputs, so the pass without poses does
    // not inherit state from the full one.
    std::vector<AnimatorInstance> animators, unseen;
    std::vector<Pose> bindCopies(Characters);
    animators.reserve(Characters);
    unseen.reserve(Characters);
    for (int i = 0; i < Characters; ++i) {
        animators.emplace_back(controller, skeleton, clips);
        unseen.emplace_back(controller, skeleton, clips);
    }

    double animated = 0, copied = 0, skipped = 0;
    size_t events = 0;
    int frame = 0;
    for (auto _ : state) {
        const float t = float(frame++) * Dt;
        const auto t0 = Clock::now();
        for (int i = 0; i < Characters; ++i) {
            AnimatorInstance& a = animators[size_t(i)];
            // The character index shifts the inputs, spreading the characters over the blend tree
            // instead of having them all sample one point. The sine and cosine run at different
            // rates, so the pairs vary over time.
            a.SetFloat(0, std::sin(t + float(i)), 0.15f, Dt);
            a.SetFloat(1, std::cos(0.7f * t + float(i)), 0.15f, Dt);
            // Each character fires once every 40 frames, and the index staggers them: 5 of the 200
            // start a cross-fade in any one frame, which keeps the load even.
            if ((frame + i) % 40 == 0) a.SetTrigger(2);
            a.Update(Dt);
            events += a.Events().size();
        }
        const auto t1 = Clock::now();
        for (Pose& p : bindCopies)
            p.CopyRest(*skeleton);
        const auto t2 = Clock::now();
        for (int i = 0; i < Characters; ++i) {
            AnimatorInstance& a = unseen[size_t(i)];
            a.SetFloat(0, std::sin(t + float(i)), 0.15f, Dt);
            a.SetFloat(1, std::cos(0.7f * t + float(i)), 0.15f, Dt);
            if ((frame + i) % 40 == 0) a.SetTrigger(2);
            // False leaves the pose out, while time, transitions and events still advance; the
            // events are read here as in the first pass.
            a.Update(Dt, false);
            events += a.Events().size();
        }
        const auto t3 = Clock::now();
        // Marks the copied poses as used, so the optimiser cannot drop the pass that serves as the
        // yardstick.
        benchmark::DoNotOptimize(bindCopies.back().bones.data());
        animated += Seconds(t1 - t0);
        copied += Seconds(t2 - t1);
        skipped += Seconds(t3 - t2);
    }
    benchmark::DoNotOptimize(animators.back().GetPose().bones.data());
    const double n = double(state.iterations());
    state.counters["ms_per_frame_animators"] = 1000.0 * animated / n;
    state.counters["ms_per_frame_bind_copy"] = 1000.0 * copied / n;
    // Both totals cover the same number of iterations, so the ratio needs no division by it.
    state.counters["ratio_animators_to_bind_copy"] = animated / copied;
    state.counters["ratio_unseen_to_animators"] = skipped / animated;
    // The count covers both groups, so it is the sum for 400 instances, not 200.
    state.counters["events_per_frame"] = double(events) / n;
}
// The fixed count makes every run cover the same 300 frames, or 5 s of animation, and so the same
// blends and triggers.
BENCHMARK(AnimatorsAgainstBindPose)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
