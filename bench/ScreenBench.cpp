// What drawing costs on the software renderer (SDL's offscreen driver, Mesa llvmpipe) at 1280x720, each
// against an empty frame measured in the same run: the menu, an arena of 1,000 camera-facing sprites and 200
// lit meshes, and an interface of 500 widgets (layout, text and drawing).
#include "app/Boot.h"
#include "app/Display.h"
#include "app/Interface.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Screen {
    Game::Booted booted;
    Engine::World& World() { return *booted.world; }

    explicit Screen(bool openMenu) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Engine::Log::SetConsole(false);
        booted = Game::Boot({.assets = {},
                             .dataDir = std::filesystem::temp_directory_path() / "screen_bench",
                             .fixedClock = true,
                             .openFirstScene = openMenu,
                             .headlessAudio = true});
        auto* display = Game::OpenDisplay(World(), {.headless = false, .width = 1280, .height = 720});
        if (display) {
            display->GetWindow().SetTargetFrameRate(0);  // measure the work, not the frame cap
            Game::ConnectInterface(World(), *display);
        }
    }
    ~Screen() { Engine::Log::SetConsole(true); }

    void Load(const std::string& json) {
        Engine::Scene* s = World().LoadSceneFromText("Bench", json, "bench.scene.json");
        if (s) World().SetActiveScene(s);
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
    for (auto _ : state)
        screen.World().Frame();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_MenuFrame(benchmark::State& state) {
    Screen screen(true);
    screen.World().RunFrames(5);  // the menu and the service scene are up, the menu panel shown
    for (auto _ : state)
        screen.World().Frame();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_Arena1000Sprites200Meshes(benchmark::State& state) {
    Screen screen(false);
    screen.Load(ArenaOf(1000, 200));
    screen.World().RunFrames(3);
    for (auto _ : state)
        screen.World().Frame();
}
BENCHMARK(BM_Arena1000Sprites200Meshes)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_Interface500Widgets(benchmark::State& state) {
    Screen screen(false);
    screen.Load(WidgetsOf(500));
    screen.World().RunFrames(3);
    for (auto _ : state)
        screen.World().Frame();
}
BENCHMARK(BM_Interface500Widgets)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
