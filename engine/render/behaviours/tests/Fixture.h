#pragma once
// A world on the fixed clock with a render world on an offscreen GL window (160 x 120), an empty active
// scene and a scratch assets folder; helpers to place cameras and cubes and to draw a frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/behaviours/MeshRenderer.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/render/tests/GlTestSupport.h"

namespace Engine::Render::Testing {

inline const Color kSky{0, 0, 1, 1};

/// A folder under the temporary directory, removed again at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name) {
        static std::atomic<int> counter{0};
        _path = std::filesystem::temp_directory_path() /
                (name + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }
    void Write(const std::string& relative, const std::string& text) const {
        const auto file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    bool WritePng(const std::string& relative, const Image& image) const {
        const auto file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        return SavePng(file, image);
    }

private:
    std::filesystem::path _path;
};

/// World, scene and assets without any window (for logic that needs no pixels).
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        _savedRoot = Assets::Root();
        Assets::ClearCache();
        Assets::SetRoot(dir.Path());
        world = std::make_unique<World>(WorldOptions{.fixedClock = true});
        scene = world->CreateScene("Test");
        world->SetActiveScene(scene);
    }
    void TearDown() override {
        world.reset();
        Assets::ClearCache();
        Assets::SetRoot(_savedRoot);
    }

    Scene* LoadScene(const std::string& name, const std::string& json) {
        Scene* loaded = world->LoadSceneFromText(name, json, name + ".scene.json");
        EXPECT_NE(loaded, nullptr) << "scene " << name << " did not load";
        return loaded;
    }

    SceneCamera* AddCamera(const std::string& name, const Vector3& position, const Vector3& euler = {},
                           GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        SceneCamera* c = o->AddBehaviour<SceneCamera>();
        c->backgroundColor = kSky;
        return c;
    }

    MeshRenderer* AddCube(const std::string& name, const Vector3& position, const Color& color,
                          float size = 1.0f, bool lit = false) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetLocalScale(Vector3(size));
        MeshRenderer* r = o->AddBehaviour<MeshRenderer>();
        r->SetMesh("Cube");
        r->GetMaterialInstance().color = color;
        r->GetMaterialInstance().lit = lit;
        return r;
    }

    ScratchDir dir{"render_behaviours"};
    std::unique_ptr<World> world;
    Scene* scene = nullptr;

private:
    std::filesystem::path _savedRoot;
};

/// The same with a render world drawing on an offscreen GL window; skipped where no GL context exists.
class RenderSceneTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto window = MakeOffscreenWindow();
        if (!window) GTEST_SKIP() << "no GL context could be created (offscreen SDL driver)";
        render = &RenderWorld::Install(*world, std::move(window));
    }

    /// Runs one frame and reads back what it drew (top row first).
    Image Draw() {
        world->Frame();
        return render->GetRenderer().ReadPixels();
    }
    Color Centre() { return Draw().Pixel(80, 60); }

    RenderWorld* render = nullptr;
};

}  // namespace Engine::Render::Testing
