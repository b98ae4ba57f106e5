// What drawing costs on the software renderer (SDL's offscreen driver, Mesa llvmpipe) at 1280x720, each
// against an empty frame measured in the same run: the menu, an arena of 1,000 camera-facing sprites and 200
// lit meshes, an interface of 500 widgets (layout, text and drawing), and the arena battle with 200 chasing
// monsters drawn in a window against the same battle headless. Each case reports its peak resident memory
// (sampled every frame); the ratios are printed at the end. For a two-core phone:
//   LP_NUM_THREADS=2 taskset -c 0,1 build/release/bench/bench_screen
#include "app/Boot.h"
#include "app/Display.h"
#include "app/Interface.h"
#include "combat/HealthController.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "npc/Spawners.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Resident memory now, in megabytes.
double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs the world's frames as the benchmark's iterations, noting the highest resident memory.
void RunFrames(benchmark::State& state, Engine::World& world) {
    double peak = ResidentMegabytes();
    for (auto _ : state) {
        world.Frame();
        peak = std::max(peak, ResidentMegabytes());
    }
    state.counters["peak_rss_MB"] = peak;
}

struct Screen {
    Game::Booted booted;
    Engine::World& World() { return *booted.world; }

    explicit Screen(bool openMenu, bool windowed = true) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Engine::Log::SetConsole(false);
        // A folder of this process: two benchmark runs at once must not refuse each other's data folder.
        const auto data =
            std::filesystem::temp_directory_path() / ("screen_bench_" + std::to_string(::getpid()));
        booted = Game::Boot({.assets = {},
                             .dataDir = data,
                             .fixedClock = true,
                             .openFirstScene = openMenu,
                             .headlessAudio = true,
                             .seed = 1});
        if (!booted.ok) {
            std::fprintf(stderr, "screen bench: the game did not boot (see %s)\n",
                         (data / "game.log").c_str());
            std::exit(1);
        }
        auto* display = Game::OpenDisplay(World(), {.headless = !windowed, .width = 1280, .height = 720});
        if (display) {
            display->GetWindow().SetTargetFrameRate(0);  // measure the work (GPU waits included), not the cap
            Game::ConnectInterface(World(), *display);
        }
    }
    ~Screen() { Engine::Log::SetConsole(true); }

    void Load(const std::string& json) {
        Engine::Scene* s = World().LoadSceneFromText("Bench", json, "bench.scene.json");
        if (s) World().SetActiveScene(s);
    }

    // The arena map with its interface and `monsters` monsters chasing the player's side. Without `player`
    // the first-person player is left out and the overview camera draws; with it the player cannot fall,
    // so every measured frame is drawn through its eyes.
    void LoadBattle(int monsters, bool player = true) {
        World().LoadSceneAsync("Service", Engine::LoadSceneMode::Additive);
        World().LoadSceneAsync("Arena", Engine::LoadSceneMode::Additive);
        World().Frame();
        Engine::Scene* arena = World().FindScene("Arena");
        if (!arena) return;
        World().SetActiveScene(arena);
        Engine::GameObject* spawnerObject = arena->Find("NextbotSpawner");
        auto* spawner = spawnerObject ? spawnerObject->GetBehaviour<NextbotSpawner>() : nullptr;
        const auto* count = spawner ? spawner->GetType().FindField("_targetCount") : nullptr;
        if (!count) return;
        spawnerObject->SetActive(true);
        Engine::LoadContext ctx;
        count->load(spawner, monsters, ctx);
        if (Engine::GameObject* body = arena->Find("Player")) {
            body->SetActive(player);
            if (auto* health = body->GetBehaviour<HealthController>()) health->Init(1e9f);
        }
        World().RunFrames(120);  // spawned and moving
    }
};

std::string ArenaOf(int sprites, int meshes) {
    std::string s = R"({"objects": [
      {"name": "Camera", "position": [0, 18, -30], "rotation": [30, 0, 0],
       "behaviours": [{"type": "Engine::Render::SceneCamera", "isMain": true}]},
      {"name": "Sun", "rotation": [50, 30, 0], "behaviours": [{"type": "Engine::Render::Light", "intensity": 1.1}]},
      {"name": "Floor", "scale": [6, 1, 6], "behaviours": [{"type": "Engine::Render::MeshRenderer", "mesh": "Plane",
        "material": "materials/arena_floor.material.json"}]})";
    for (int i = 0; i < sprites; ++i)
        s += R"(, {"position": [)" + std::to_string((i % 40) - 20) + ", 0, " + std::to_string(i / 40 - 12) +
             R"(], "behaviours": [{"type": "Engine::Render::SpriteRenderer",
               "texture": "textures/monsters/grinner.texture.json", "size": [1.5, 1.5], "pivot": [0.5, 0],
               "yAxisOnly": true}]})";
    for (int i = 0; i < meshes; ++i)
        s += R"(, {"position": [)" + std::to_string((i % 20) * 2 - 20) + ", 0.5, " +
             std::to_string(i / 20 * 2 + 14) +
             R"(], "behaviours": [{"type": "Engine::Render::MeshRenderer", "mesh": ")" +
             (i % 2 ? "Cube" : "Sphere") + R"(", "material": "materials/crate.material.json"}]})";
    return s + "]}";
}

std::string WidgetsOf(int count) {
    std::string s = R"({"objects": [{"name": "HUD", "behaviours": [{"type": "Engine::UI::Canvas",
        "referenceResolution": [1920, 1080]}, {"type": "Engine::UI::RectTransform", "anchorMin": [0, 0],
        "anchorMax": [1, 1]}], "children": [)";
    for (int i = 0; i < count; ++i) {
        if (i) s += ",";
        s += R"({"name": "W", "behaviours": [{"type": "Engine::UI::RectTransform", "anchorMin": [0, 0],
               "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
             std::to_string((i % 25) * 76) + ", " + std::to_string((i / 25) * 54) +
             R"(], "sizeDelta": [72, 50]}, {"type": "Engine::UI::Image", "color": "#3E7BE0FF", "id": "img)" +
             std::to_string(i) + R"("}, {"type": "Engine::UI::Button", "targetGraphic": "img)" +
             std::to_string(i) +
             R"("}], "children": [{"name": "L", "behaviours": [{"type": "Engine::UI::RectTransform",
               "anchorMin": [0, 0], "anchorMax": [1, 1]}, {"type": "Engine::UI::Text", "text": "W)" +
             std::to_string(i) + R"(", "fontSize": 20, "align": "Center", "verticalAlign": "Middle"}]}]})";
    }
    return s + "]}]}";
}

void BM_EmptyFrame(benchmark::State& state) {
    Screen screen(false);
    // A camera clearing the screen and nothing else.
    screen.Load(R"({"objects": [{"name": "Camera", "behaviours": [{"type": "Engine::Render::SceneCamera",
                   "isMain": true}]}]})");
    screen.World().Frame();
    RunFrames(state, screen.World());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_MenuFrame(benchmark::State& state) {
    Screen screen(true);
    screen.World().RunFrames(5);  // the menu and the service scene are up, the menu panel shown
    RunFrames(state, screen.World());
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_Arena1000Sprites200Meshes(benchmark::State& state) {
    Screen screen(false);
    screen.Load(ArenaOf(1000, 200));
    screen.World().RunFrames(3);
    RunFrames(state, screen.World());
}
BENCHMARK(BM_Arena1000Sprites200Meshes)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_Interface500Widgets(benchmark::State& state) {
    Screen screen(false);
    screen.Load(WidgetsOf(500));
    screen.World().RunFrames(3);
    RunFrames(state, screen.World());
}
BENCHMARK(BM_Interface500Widgets)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void Battle(benchmark::State& state, bool windowed, bool unbounded = false) {
    Screen screen(false, windowed);
    if (auto* display = screen.World().GetSystem<Engine::Render::RenderWorld>(); display && unbounded)
        display->GetRenderer().SetMaxFramesInFlight(0);
    screen.LoadBattle(static_cast<int>(state.range(0)));
    RunFrames(state, screen.World());
    // SCREEN_BENCH_SHOT=file.png keeps the last frame, to see what was measured.
    auto* display = screen.World().GetSystem<Engine::Render::RenderWorld>();
    if (const char* shot = std::getenv("SCREEN_BENCH_SHOT"); shot && windowed && display)
        display->SaveScreenshot(shot);
}
void BM_HeadlessBattle(benchmark::State& state) {
    Battle(state, false);
}
void BM_WindowedBattle(benchmark::State& state) {
    Battle(state, true);
}
// The old way, with nothing bounding the frames queued for the GPU; last, as its memory is not given back.
void BM_WindowedBattleUnbounded(benchmark::State& state) {
    Battle(state, true, true);
}
BENCHMARK(BM_HeadlessBattle)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_WindowedBattle)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2);

// The whole battle frame in the window through the first-person player's eyes (world and weapon cameras,
// the arms and the weapon, the HUD) against the same battle without the player, seen by the overview camera.
void FirstPersonBattle(benchmark::State& state, bool player) {
    Screen screen(false, true);
    screen.LoadBattle(static_cast<int>(state.range(0)), player);
    RunFrames(state, screen.World());
    auto* display = screen.World().GetSystem<Engine::Render::RenderWorld>();
    if (const char* shot = std::getenv("SCREEN_BENCH_SHOT"); shot && display && player)
        display->SaveScreenshot(std::string(shot) + ".player.png");
}
void BM_WindowedBattleWithPlayer(benchmark::State& state) {
    FirstPersonBattle(state, true);
}
void BM_WindowedBattleOverview(benchmark::State& state) {
    FirstPersonBattle(state, false);
}
BENCHMARK(BM_WindowedBattleOverview)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_WindowedBattleWithPlayer)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same battle window drawn two ways in alternating blocks of frames, so both see the same machine load:
// the old way (per-pixel lighting and fog in one uniform-switched program, sprites grouped by texture as
// whole quads) against per-vertex programs with only the features a draw needs and sprites in depth slices
// by their outlines.
void BM_WindowedBattleFill(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Screen screen(false, true);
    screen.LoadBattle(static_cast<int>(state.range(0)));
    auto* display = screen.World().GetSystem<Engine::Render::RenderWorld>();
    if (!display || display->IsHeadless()) {
        state.SkipWithError("no window");
        return;
    }
    Engine::Render::PlanOptions& options = display->GetRenderer().Planning();
    const Engine::Render::PlanOptions tuned = options;
    Engine::Render::PlanOptions old;
    old.spriteDepthSlice = INFINITY;
    old.spriteOutlines = false;
    old.referenceShading = true;
    constexpr int kBlock = 10, kSettle = 3;  // frames per block; the first ones still wait on the other way
    double seconds[2] = {0, 0};
    long frames[2] = {0, 0};
    int block = 0;
    for (auto _ : state) {
        const int way = block++ % 2;
        options = way ? tuned : old;
        for (int i = 0; i < kBlock; ++i) {
            const auto start = Clock::now();
            screen.World().Frame();
            if (i < kSettle) continue;
            seconds[way] += std::chrono::duration<double>(Clock::now() - start).count();
            ++frames[way];
        }
    }
    options = tuned;
    if (frames[0] == 0 || frames[1] == 0) return;
    const double oldMs = seconds[0] / static_cast<double>(frames[0]) * 1000.0;
    const double tunedMs = seconds[1] / static_cast<double>(frames[1]) * 1000.0;
    state.counters["old_ms"] = oldMs;
    state.counters["tuned_ms"] = tunedMs;
    state.counters["tuned_vs_old"] = tunedMs / oldMs;
}
BENCHMARK(BM_WindowedBattleFill)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(4);
BENCHMARK(BM_WindowedBattleUnbounded)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(300);

// Collects each case's mean frame time and peak memory for the ratio lines.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Figures {
        double milliseconds = 0;
        double peakMegabytes = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            Figures& f = figures[run.run_name.function_name];
            f.milliseconds = run.GetAdjustedRealTime();
            if (auto it = run.counters.find("peak_rss_MB"); it != run.counters.end())
                f.peakMegabytes = it->second.value;
            for (const char* name : {"old_ms", "tuned_ms", "tuned_vs_old"})
                if (auto it = run.counters.find(name); it != run.counters.end())
                    fill[name] = it->second.value;
        }
    }
    void Ratio(const char* name, const char* of, const char* against) const {
        const auto a = figures.find(of), b = figures.find(against);
        if (a == figures.end() || b == figures.end() || b->second.milliseconds <= 0) return;
        std::printf("%s: frame time %.2fx (%.2f vs %.2f ms, %.0f fps)", name,
                    a->second.milliseconds / b->second.milliseconds, a->second.milliseconds,
                    b->second.milliseconds, 1000.0 / a->second.milliseconds);
        if (b->second.peakMegabytes > 0)
            std::printf(", peak memory %.2fx (%.0f vs %.0f MB)",
                        a->second.peakMegabytes / b->second.peakMegabytes, a->second.peakMegabytes,
                        b->second.peakMegabytes);
        std::printf("\n");
    }
    std::map<std::string, Figures> figures;
    std::map<std::string, double> fill;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Ratio("menu vs empty frame", "BM_MenuFrame", "BM_EmptyFrame");
    reporter.Ratio("1,000 sprites and 200 meshes vs empty frame", "BM_Arena1000Sprites200Meshes",
                   "BM_EmptyFrame");
    reporter.Ratio("500 widgets vs empty frame", "BM_Interface500Widgets", "BM_EmptyFrame");
    reporter.Ratio("200-monster battle, windowed vs headless", "BM_WindowedBattle", "BM_HeadlessBattle");
    reporter.Ratio("200-monster battle windowed, first-person player vs overview camera",
                   "BM_WindowedBattleWithPlayer", "BM_WindowedBattleOverview");
    reporter.Ratio("200-monster battle, unbounded frames in flight vs at most two",
                   "BM_WindowedBattleUnbounded", "BM_WindowedBattle");
    if (auto it = reporter.fill.find("tuned_vs_old"); it != reporter.fill.end())
        std::printf(
            "200-monster battle window, per-vertex feature programs, sprite slices and outlines vs the old "
            "way: "
            "frame time %.2fx (%.2f vs %.2f ms)\n",
            it->second, reporter.fill["tuned_ms"], reporter.fill["old_ms"]);
    benchmark::Shutdown();
    return 0;
}
