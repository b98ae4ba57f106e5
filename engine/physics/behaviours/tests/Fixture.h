#pragma once
// A world on the fixed clock with physics installed, its own assets folder and the project's layer names.
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/PhysicsWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace Engine::Physics::Test {

class PhysicsSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("physics_behaviours_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Assets::ClearCache();
        Assets::SetRoot(dir);
        Layers::SetName(3, "Interactable");
        Layers::SetName(4, "Player");
        Layers::SetName(5, "Enemy");
        Layers::SetName(6, "Ragdoll");
        world = std::make_unique<Engine::World>(WorldOptions{.fixedClock = true});
    }
    void TearDown() override {
        world.reset();
        Assets::ClearCache();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void Write(const std::string& relative, const std::string& text) const {
        const auto file = dir / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    /// The world's physics (installed on first use, after any physics.json was written).
    PhysicsWorld& Physics() { return PhysicsWorld::Install(*world); }

    Scene* Load(const std::string& json) {
        Scene* scene = world->LoadSceneFromText("Test", json, "Test.scene.json");
        EXPECT_NE(scene, nullptr);
        if (scene) world->SetActiveScene(scene);
        return scene;
    }
    GameObject* Object(Scene* scene, const std::string& path) {
        GameObject* o = scene ? scene->Find(path) : nullptr;
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    template <class T>
    T* Get(Scene* scene, const std::string& path) {
        GameObject* o = Object(scene, path);
        T* t = o ? o->GetBehaviour<T>() : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t;
    }

    std::filesystem::path dir;
    std::unique_ptr<Engine::World> world;
};

/// A 40 x 1 x 40 static slab whose top is at y = 0.
inline std::string Ground(const std::string& extra = "") {
    return R"({"name": "Ground", "position": [0, -0.5, 0], "behaviours": [
        {"type": "Engine::Physics::BoxCollider", "size": [40, 1, 40]}]})" +
           extra;
}

}  // namespace Engine::Physics::Test
