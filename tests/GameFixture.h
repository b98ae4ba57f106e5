#pragma once
// Shared set-up for game tests, on the engine's test kit: a fresh world on a deterministic clock, stored
// settings in a temporary folder, and optionally the real project (its scenes and assets) booted into the
// menu.
#include "app/Boot.h"
#include "engine/core/World.h"
#include "engine/testing/TempFolder.h"
#include "engine/testing/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace GameTest {

using Engine::Testing::TempFolder;

/// The real game: project scenes and assets, settings in a temporary folder.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    Engine::World& World() { return *_booted.world; }
    /// Frames until `done` holds; fails the test after `maxFrames`.
    void RunUntil(const std::function<bool()>& done, int maxFrames = 300);
    /// A fresh game on random seed `seed`, its settings in a folder of its own (for a table of runs).
    void Reboot(uint32_t seed);

    TempFolder _data{"game-data"};
    Game::Booted _booted;
    std::vector<std::unique_ptr<TempFolder>> _rebootData;
};

/// The engine's bare world with stored settings in a temporary folder too, and the game's statics cleared
/// around each test (for tests that author their own scenes).
class WorldFixture : public Engine::Testing::WorldFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    TempFolder _data{"game-data"};
};

}  // namespace GameTest
