#pragma once
// The test kit's bare world with a render world on an offscreen GL window (160 x 120) and an empty active
// scene; helpers to place cameras and cubes and to draw a frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/behaviours/MeshRenderer.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/render/tests/GlTestSupport.h"
#include "engine/testing/WorldFixture.h"

namespace Engine::Render::Testing {

inline const Color kSky{0, 0, 1, 1};

using Engine::Testing::TempFolder;

/// Saves `image` as a PNG file at `relative` in `folder`, creating its folders.
inline bool WritePng(const TempFolder& folder, const std::string& relative, const Image& image) {
    const auto file = folder / relative;
    std::filesystem::create_directories(file.parent_path());
    return SavePng(file, image);
}

/// World, scene and assets without any window (for logic that needs no pixels).
class SceneTest : public Engine::Testing::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        scene = _world->CreateScene("Test");
        _world->SetActiveScene(scene);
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

    Scene* scene = nullptr;
};

/// The same with a render world drawing on an offscreen GL window; skipped where no GL context exists.
class RenderSceneTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto window = MakeOffscreenWindow();
        if (!window) GTEST_SKIP() << "no GL context could be created (offscreen SDL driver)";
        render = &RenderWorld::Install(*_world, std::move(window));
    }

    /// Runs one frame and reads back what it drew (top row first).
    Image Draw() {
        _world->Frame();
        return render->GetRenderer().ReadPixels();
    }
    Color Centre() { return Draw().Pixel(80, 60); }

    RenderWorld* render = nullptr;
};

}  // namespace Engine::Render::Testing
