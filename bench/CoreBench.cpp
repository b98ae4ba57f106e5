// Speed of the object model, each figure against a baseline measured in the same run:
//   per-frame dispatch to N behaviours      vs a plain loop calling the same virtual function on them
//   raising an event with 100 subscribers    vs calling the 100 functions directly
//   loading a 10,000-object scene from JSON  vs only parsing the same JSON text
//   instantiating a 20-object template       vs building the same 20 objects in code
//   unloading a scene of 20,000 behaviours    vs one of 2,000 (linear teardown: a ratio near 10)
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// A behaviour whose frame work is one addition, so the cost of reaching it dominates the timings.
// Its number, text and reference fields give scene loading one of each kind to fill.
class Ticker : public Behaviour {
    ENGINE_BEHAVIOUR(Ticker, Behaviour)
public:
    float value = 0;
    int count = 0;
    std::string label;
    Ref<Ticker> peer;
    void OnFrame() override { value += 0.5f; }
};

}  // namespace

ENGINE_REGISTER(Ticker) {
    t.Field("value", &Ticker::value).Field("count", &Ticker::count).Field("label", &Ticker::label);
    t.Field("peer", &Ticker::peer);
}

namespace {

// Silences the console for its scope. Declared ahead of the World, it outlives it, so teardown
// stays quiet too.
struct Quiet {
    Quiet() { Log::SetConsole(false); }
    ~Quiet() { Log::SetConsole(true); }
};

void BM_FrameDispatch(benchmark::State& state) {
    Quiet quiet;
    World world({.fixedClock = true});
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        GameObject::Create("T")->AddBehaviour<Ticker>();
    world.Frame();  // starts
    for (auto _ : state)
        world.Frame();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameDispatch)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

void BM_PlainLoop(benchmark::State& state) {
    Quiet quiet;
    World world({.fixedClock = true});
    const auto n = static_cast<int>(state.range(0));
    std::vector<Behaviour*> all;
    for (int i = 0; i < n; ++i)
        all.push_back(GameObject::Create("T")->AddBehaviour<Ticker>());
    for (auto _ : state) {
        for (Behaviour* b : all)
            b->OnFrame();
        // Makes the compiler treat memory as read, so the additions cannot be dropped or merged
        // across rounds.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainLoop)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

struct Counter {
    int hits = 0;
    void Hit(int x) { hits += x; }
};

void BM_EventRaise100(benchmark::State& state) {
    std::vector<Counter> counters(100);
    Event<int> e;
    for (Counter& c : counters)
        e.Subscribe<&Counter::Hit>(&c);
    for (auto _ : state) {
        e.Raise(1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EventRaise100);

// Kept out of line so the direct loop still pays for 100 real calls instead of being folded into
// plain additions.
__attribute__((noinline)) void CallDirect(Counter* c, int x) {
    c->Hit(x);
}

void BM_DirectCalls100(benchmark::State& state) {
    std::vector<Counter> counters(100);
    for (auto _ : state) {
        for (Counter& c : counters)
            CallDirect(&c, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectCalls100);

// Builds the text with objects o0, o1 and so on, each with one Ticker whose peer is the object
// before it: o5 points to o4 and o0 to itself, so every reference names an object in the same
// scene.
std::string SceneJson(int objects) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < objects; ++i) {
        if (i) s += ",";
        s +=
            R"({"id": "o)" + std::to_string(i) + R"(", "name": "Object)" + std::to_string(i) +
            R"(", "position": [1, 2, 3], "behaviours": [{"type": "Ticker", "value": 1.5, "count": 3, "label": "x", "peer": "o)" +
            std::to_string(i > 0 ? i - 1 : 0) + R"("}]})";
    }
    return s + "]}";
}

void BM_LoadScene10k(benchmark::State& state) {
    Quiet quiet;
    const std::string json = SceneJson(10'000);
    World world({.fixedClock = true});
    for (auto _ : state) {
        Scene* s = world.LoadSceneFromText("Big", json, "big.scene.json");
        benchmark::DoNotOptimize(s);
        // Unloading is kept out of the figure; the frame lets the queued unload run, so each round
        // loads into a world without the last copy.
        state.PauseTiming();
        world.UnloadSceneAsync(s);
        world.Frame();
        state.ResumeTiming();
    }
    state.counters["objects"] = 10'000;
}
BENCHMARK(BM_LoadScene10k)->Unit(benchmark::kMillisecond);

// Parses the same text as the load benchmark, so the difference between the two is the cost of
// turning parsed JSON into a scene.
void BM_ParseJsonOnly10k(benchmark::State& state) {
    const std::string json = SceneJson(10'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(json));
}
BENCHMARK(BM_ParseJsonOnly10k)->Unit(benchmark::kMillisecond);

// One root and 19 children make the 20 objects. Each child's peer points to the root's Ticker, so
// the template holds references inside itself. The caller owns the tree.
std::unique_ptr<GameObject> Prototype() {
    auto root = std::make_unique<GameObject>("Root");
    root->AddBehaviour<Ticker>();
    for (int i = 0; i < 19; ++i) {
        auto child = std::make_unique<GameObject>("Part");
        child->AddBehaviour<Ticker>()->peer = root->GetBehaviour<Ticker>();
        root->AdoptInertChild(std::move(child));
    }
    return root;
}

// A round makes 1,000 copies, 20,000 objects in all, so its milliseconds read as microseconds per
// copy.
void BM_Instantiate20x1000(benchmark::State& state) {
    Quiet quiet;
    World world({.fixedClock = true});
    Template tmpl("bench", Prototype());
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(world.Instantiate(tmpl));
        state.PauseTiming();
        Scene* s = world.ActiveScene();
        // Destroys the last root and runs a frame until the scene is empty, untimed, so rounds do
        // not pile up objects.
        while (s->RootCount())
            world.Destroy(s->Root(s->RootCount() - 1)), world.Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate20x1000)->Unit(benchmark::kMillisecond);

// Builds the same tree as Prototype, peers included, so the two benchmarks differ in how the
// objects come about and not in what they are.
void BM_BuildInCode20x1000(benchmark::State& state) {
    Quiet quiet;
    World world({.fixedClock = true});
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            GameObject* root = GameObject::Create("Root");
            Ticker* rt = root->AddBehaviour<Ticker>();
            for (int c = 0; c < 19; ++c)
                GameObject::Create("Part", root)->AddBehaviour<Ticker>()->peer = rt;
        }
        state.PauseTiming();
        Scene* s = world.ActiveScene();
        while (s->RootCount())
            world.Destroy(s->Root(s->RootCount() - 1)), world.Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildInCode20x1000)->Unit(benchmark::kMillisecond);

// A loaded, started scene of `count` objects with one ticking behaviour each.
Scene* TickingScene(World& world, int count) {
    Scene* scene = world.CreateScene("Teardown" + std::to_string(count));
    // Made active first so that the objects created below land in it.
    world.SetActiveScene(scene);
    for (int i = 0; i < count; ++i)
        GameObject::Create("T")->AddBehaviour<Ticker>();
    world.Frame();  // starts: every behaviour is in the tick list
    return scene;
}

// Times the request and the frame together, since the request alone only queues the unload. It
// keeps its own clock because the benchmark's timer would merge the two sizes.
double UnloadSeconds(World& world, Scene* scene) {
    const auto start = std::chrono::steady_clock::now();
    world.UnloadSceneAsync(scene);
    world.Frame();  // the unload runs in this frame's async phase
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each round unloads the small scene before the large one is built, so neither weighs on the
// other's time.
void BM_TeardownRatio(benchmark::State& state) {
    Quiet quiet;
    constexpr int small = 2'000;
    World world({.fixedClock = true});
    double smallTime = 0, largeTime = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Scene* a = TickingScene(world, small);
        state.ResumeTiming();
        smallTime += UnloadSeconds(world, a);
        state.PauseTiming();
        Scene* b = TickingScene(world, small * 10);
        state.ResumeTiming();
        largeTime += UnloadSeconds(world, b);
    }
    const double n = static_cast<double>(state.iterations());
    // Sums of seconds over n rounds become milliseconds per round: 0.005 s over 10 rounds is 0.5
    // ms.
    state.counters["ms_2k"] = 1000.0 * smallTime / n;
    state.counters["ms_20k"] = 1000.0 * largeTime / n;
    // The large scene has ten times the behaviours, so teardown quadratic in their number would
    // push this towards 100.
    state.counters["ratio_20k_to_2k"] = largeTime / smallTime;
}
BENCHMARK(BM_TeardownRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
