#pragma once
// A bare world for tests that author their own scenes: the deterministic clock (every frame 1/60 s), assets
// read from a temporary folder, and the asset cache and root as they were again afterwards. The world exists
// from construction, so that a module's fixture can add its systems and objects in member initializers.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace Engine::Testing {

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Builds a scene from JSON text at once and makes it the active one; fails the test when it does not
    /// load.
    Scene* LoadScene(const std::string& name, const std::string& json);
    /// The same, leaving the active scene as it was.
    Scene* AddScene(const std::string& name, const std::string& json);

    /// The object at `path` in `scene`; fails the test when there is none.
    GameObject* Object(Scene* scene, const std::string& path);
    /// Its behaviour of type T; fails the test when the object or the behaviour is missing.
    template <class T>
    T* Get(Scene* scene, const std::string& path) {
        GameObject* o = Object(scene, path);
        T* t = o ? o->GetBehaviour<T>() : nullptr;
        EXPECT_NE(t, nullptr) << "no such behaviour on " << path;
        return t;
    }

    TempFolder _assets{"assets"};
    std::unique_ptr<World> _world = std::make_unique<World>(WorldOptions{.fixedClock = true});

private:
    std::filesystem::path _savedRoot;
};

}  // namespace Engine::Testing
