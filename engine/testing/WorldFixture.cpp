/*
 * Redirects asset loading to the fixture's own folder for one test and restores the root
 * afterwards. The cache is emptied at both switches, so nothing cached under one root is served
 * under the other.
 */
#include "engine/testing/WorldFixture.h"

#include "engine/core/Assets.h"

namespace Engine::Testing {

void WorldFixture::SetUp() {
    _savedRoot = Assets::Root();
    Assets::ClearCache();
    Assets::SetRoot(_assets.Path());
}

void WorldFixture::TearDown() {
    // The world goes first, while the test's own root is still set.
    _world.reset();
    Assets::ClearCache();
    Assets::SetRoot(_savedRoot);
}

Scene* WorldFixture::LoadScene(const std::string& name, const std::string& json) {
    Scene* scene = AddScene(name, json);
    if (scene) _world->SetActiveScene(scene);
    return scene;
}

Scene* WorldFixture::AddScene(const std::string& name, const std::string& json) {
    Scene* scene = _world->LoadSceneFromText(name, json, name + ".scene.json");
    EXPECT_NE(scene, nullptr) << "scene " << name << " did not load";
    return scene;
}

GameObject* WorldFixture::Object(Scene* scene, const std::string& path) {
    GameObject* o = scene ? scene->Find(path) : nullptr;
    // EXPECT lets the test run on, so callers can still receive null.
    EXPECT_NE(o, nullptr) << "no object " << path;
    return o;
}

}  // namespace Engine::Testing
