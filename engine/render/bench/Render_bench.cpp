// 500 cubes and 500 sprites drawn batched (instancing, one stream per texture) against one draw per object,
// and 200 capsules skinned to 16 bones each against the same capsules rigid, measured in the same run; prints
// the ratios at the end.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <glm/ext/matrix_transform.hpp>
#include <map>
#include <string>

#include "engine/render/Primitives.h"
#include "engine/render/Window.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

constexpr int kObjects = 500;

struct Scene {
    std::unique_ptr<Window> window;
    std::vector<MeshHandle> cubes;        // kObjects copies of the cube: forces one draw each
    std::vector<TextureHandle> textures;  // kObjects textures: one sprite stream each
    Frame frame;

    // Built on the first call and shared by all the benchmarks, so they measure on the same window
    // and the setup is paid for once, outside the timed loops.
    static Scene& Get() {
        static Scene scene;
        return scene;
    }

    Scene() {
        // The final 0 keeps a driver already set in the environment. This has to happen before the
        // window is created, which is when SDL reads it.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowSettings s;
        s.width = 320;
        s.height = 180;
        s.hidden = true;
        // Waiting for the display's refresh would hide the difference between the two ways of
        // drawing.
        s.vsync = false;
        s.targetFrameRate = 0;
        window = Window::Create(s);
        // Without a window the mesh and texture lists stay empty, so callers must test window
        // before they call Fill, which indexes into both.
        if (!window) return;
        Renderer& r = window->GetRenderer();
        const MeshData cube = Primitives::Cube();
        for (int i = 0; i < kObjects; ++i) {
            cubes.push_back(r.CreateMesh(cube));
            textures.push_back(r.CreateTexture(Image::Filled(8, 8, {1, 0.5f, 0.2f, 1})));
        }
        Camera c;
        c.position = {0, 8, -30};
        c.rotation = Math::Euler({15, 0, 0});
        frame.cameras.push_back(c);
    }

    // Both modes build the same picture and differ only in the handles: batched shares the first
    // mesh and texture, otherwise each object has its own and can't be grouped with its
    // neighbours.
    void Fill(bool batched) {
        frame.meshes.clear();
        frame.sprites.clear();
        for (int i = 0; i < kObjects; ++i) {
            // 25 columns by 20 rows: object 0 stands at x = -12, z = 0 and object 499 at x = 12, z
            // = 19.
            const float x = static_cast<float>(i % 25) - 12.0f, z = static_cast<float>(i / 25);
            MeshInstance m;
            m.mesh = batched ? cubes[0] : cubes[static_cast<size_t>(i)];
            // Each cube gets its own colour, also when batched, so the colour has to travel with
            // the instance and can't be taken once per draw.
            m.material.color = {0.2f + 0.001f * static_cast<float>(i), 0.4f, 0.8f, 1};
            m.transform = glm::scale(glm::translate(Matrix4(1), Vector3(x, 0.25f, z)), Vector3(0.4f));
            frame.meshes.push_back(m);
            Sprite s;
            s.texture = batched ? textures[0] : textures[static_cast<size_t>(i)];
            s.position = {x + 0.5f, 1.0f, z};
            s.size = {0.4f, 0.8f};
            frame.sprites.push_back(s);
        }
    }
};

void DrawFrames(benchmark::State& state, bool batched) {
    Scene& scene = Scene::Get();
    if (!scene.window) {
        state.SkipWithError("no GL context");
        return;
    }
    // Filled before the loop, so the time covers rendering alone and not the building of the
    // lists.
    scene.Fill(batched);
    Renderer& r = scene.window->GetRenderer();
    for (auto _ : state) {
        r.Render(scene.frame);
        glFinish();  // count the GPU work, not just the submission
    }
    state.counters["drawCalls"] = r.Stats().drawCalls;
}

// A capsule whose vertices follow two of 16 bones stacked along its height.
struct SkinnedScene {
    static constexpr int kCharacters = 200, kBones = 16;
    MeshHandle capsule;
    Frame frame;

    static SkinnedScene& Get() {
        static SkinnedScene scene;
        return scene;
    }

    SkinnedScene() {
        // Fetching the shared scene first also makes it outlive this one: statics are destroyed in
        // the reverse of the order in which they were completed.
        Scene& base = Scene::Get();
        if (!base.window) return;
        MeshData mesh = Primitives::Capsule(32, 12);
        // The skin runs parallel to the vertices, one entry for each at the same index.
        mesh.skin.resize(mesh.vertices.size());
        for (size_t v = 0; v < mesh.vertices.size(); ++v) {
            // Maps a height from -1 to 1 onto the bones. A vertex at y = 0 gives 7.5, so it
            // follows bones 7 and 8 with a weight of 0.5 each.
            const float at = (mesh.vertices[v].position.y + 1.0f) * 0.5f * (kBones - 1);  // 0..kBones-1
            // At the very top the value is 15, and capping the lower bone at 14 keeps the upper
            // one at 15, the last bone. The weight then comes out as 1 for bone 15.
            const int low = std::min(static_cast<int>(at), kBones - 2);
            const float high = at - static_cast<float>(low);
            mesh.skin[v].joints = {static_cast<uint8_t>(low), static_cast<uint8_t>(low + 1), 0, 0};
            mesh.skin[v].weights = {1.0f - high, high, 0, 0};
        }
        capsule = base.window->GetRenderer().CreateMesh(mesh);
        frame.cameras = base.frame.cameras;
    }

    void Fill(bool skinned) {
        frame.meshes.clear();
        frame.bones.clear();
        for (int i = 0; i < kCharacters; ++i) {
            const float x = static_cast<float>(i % 20) - 10.0f, z = static_cast<float>(i / 20) * 2.0f;
            MeshInstance m;
            m.mesh = capsule;
            m.transform = glm::scale(glm::translate(Matrix4(1), Vector3(x, 1.0f, z)), Vector3(0.4f));
            // The rigid run uses the same mesh and leaves the bone fields at their defaults, so
            // the two runs differ in the skinning and not in the geometry.
            if (skinned) {
                // Each bone leans a little more than the one below: a bent body.
                m.firstBone = static_cast<uint32_t>(frame.bones.size());
                // firstBone was taken before this character's bones are appended, so it is where
                // its 16 begin in the shared list: character 3 starts at 48.
                m.boneCount = kBones;
                for (int b = 0; b < kBones; ++b)
                    frame.bones.push_back(
                        glm::rotate(Matrix4(1), 0.02f * static_cast<float>(b * (i % 5)), Vector3(0, 0, 1)));
            }
            frame.meshes.push_back(m);
        }
    }
};

void DrawSkinned(benchmark::State& state, bool skinned) {
    SkinnedScene& scene = SkinnedScene::Get();
    // The window belongs to the other scene. Without it the capsule was never created, so there is
    // nothing to draw.
    if (!Scene::Get().window) {
        state.SkipWithError("no GL context");
        return;
    }
    scene.Fill(skinned);
    Renderer& r = Scene::Get().window->GetRenderer();
    for (auto _ : state) {
        r.Render(scene.frame);
        glFinish();
    }
    state.counters["drawCalls"] = r.Stats().drawCalls;
}

void BM_OneDrawPerObject(benchmark::State& state) {
    DrawFrames(state, false);
}
void BM_Batched(benchmark::State& state) {
    DrawFrames(state, true);
}
BENCHMARK(BM_OneDrawPerObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Batched)->Unit(benchmark::kMillisecond);
void BM_RigidCapsules(benchmark::State& state) {
    DrawSkinned(state, false);
}
void BM_SkinnedCapsules(benchmark::State& state) {
    DrawSkinned(state, true);
}
BENCHMARK(BM_RigidCapsules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinnedCapsules)->Unit(benchmark::kMillisecond);

// Collects the mean real time of each benchmark to print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints as usual and also keeps the time under the benchmark's name for main. Runs that ended
    // in an error are left out, so without a GL context the map stays empty and no ratio is
    // printed.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the functions registered above. A benchmark filtered out on the command
    // line is not found, and its ratio is skipped.
    const auto base = reporter.times.find("BM_OneDrawPerObject"), fast = reporter.times.find("BM_Batched");
    // Both times are in milliseconds, so the unit cancels out: 10 ms against 2 ms prints 5.00x.
    // The check for zero guards the division.
    if (base != reporter.times.end() && fast != reporter.times.end() && fast->second > 0)
        std::printf("batched vs one draw per object (500 cubes + 500 sprites): %.2fx faster\n",
                    base->second / fast->second);
    const auto rigid = reporter.times.find("BM_RigidCapsules"),
               skinned = reporter.times.find("BM_SkinnedCapsules");
    // This ratio is the other way up, the dearer case over the cheaper one: 3 ms skinned against 2
    // ms rigid prints 1.50x the time.
    if (rigid != reporter.times.end() && skinned != reporter.times.end() && rigid->second > 0)
        std::printf("skinned vs rigid (200 capsules, 16 bones each): %.2fx the time\n",
                    skinned->second / rigid->second);
    benchmark::Shutdown();
    return 0;
}
