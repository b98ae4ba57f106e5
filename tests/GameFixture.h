#pragma once
// Shared set-up for game tests: a fresh world on a deterministic clock, stored settings in a temporary
// folder, and optionally the real project (its scenes and assets) booted into the menu.
#include "app/Boot.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace GameTest {

/// A temporary folder removed with the fixture.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return _path; }
    void Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path _path;
};

/// The real game: project scenes and assets, settings in a temporary folder.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    Engine::World& World() { return *_booted.world; }
    /// Frames until `done` holds; fails the test after `maxFrames`.
    void RunUntil(const std::function<bool()>& done, int maxFrames = 300);

    TempDir _data;
    Game::Booted _booted;
};

/// A bare world with assets from a temporary folder (for tests that author their own scenes).
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Loads a scene written as JSON text, at once; fails the test when it does not load.
    Engine::Scene* LoadScene(const std::string& name, const std::string& json);

    TempDir _assets;
    TempDir _data;
    std::unique_ptr<Engine::World> _world;
};

}  // namespace GameTest
