#include "GameFixture.h"

#include "engine/core/Assets.h"
#include "engine/settings/Settings.h"

#include <unistd.h>
#include <atomic>
#include <fstream>

namespace GameTest {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    _path = std::filesystem::temp_directory_path() /
            ("game_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

void TempDir::Write(const std::string& relative, const std::string& text) const {
    const auto file = _path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void GameFixture::SetUp() {
    Engine::Assets::ClearCache();
    _booted =
        Game::Boot({.assets = GAME_SOURCE_ASSETS, .dataDir = _data.Path(), .fixedClock = true, .seed = 1});
    ASSERT_TRUE(_booted.ok);
}

void GameFixture::TearDown() {
    _booted.world.reset();
    Engine::Settings::Use(nullptr);
    Engine::Assets::ClearCache();
}

void GameFixture::RunUntil(const std::function<bool()>& done, int maxFrames) {
    ASSERT_TRUE(World().RunUntil(done, maxFrames)) << "condition not reached in " << maxFrames << " frames";
}

void WorldFixture::SetUp() {
    Engine::Assets::ClearCache();
    Engine::Assets::SetRoot(_assets.Path());
    Engine::Settings::Use(Engine::Settings::Store::Open(_data.Path() / "settings.db"));
    _world = std::make_unique<Engine::World>(Engine::WorldOptions{.fixedClock = true});
}

void WorldFixture::TearDown() {
    _world.reset();
    Engine::Settings::Use(nullptr);
    Engine::Assets::ClearCache();
    Engine::Assets::SetRoot(GAME_SOURCE_ASSETS);
}

Engine::Scene* WorldFixture::LoadScene(const std::string& name, const std::string& json) {
    Engine::Scene* scene = _world->LoadSceneFromText(name, json, name + ".scene.json");
    EXPECT_NE(scene, nullptr) << "scene " << name << " did not load";
    if (scene) _world->SetActiveScene(scene);
    return scene;
}

}  // namespace GameTest
