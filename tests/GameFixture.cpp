/*
 * Builds and takes down the surroundings of game tests: GameFixture boots the real project,
 * WorldFixture adds stored settings to the engine's bare world.
 */
#include "GameFixture.h"

#include "engine/core/Assets.h"
#include "engine/settings/Settings.h"

namespace GameTest {

void GameFixture::SetUp() {
    Engine::Assets::ClearCache();
    _booted =
        Game::Boot({.assets = GAME_SOURCE_ASSETS, .dataDir = _data.Path(), .fixedClock = true, .seed = 1});
    ASSERT_TRUE(_booted.ok);
}

void GameFixture::TearDown() {
    // The world goes first, while the settings and assets it ran on are still in place.
    _booted.world.reset();
    Engine::Settings::Use(nullptr);
    Engine::Assets::ClearCache();
}

void GameFixture::Reboot(uint32_t seed) {
    _booted.world.reset();
    Engine::Settings::Use(nullptr);
    Engine::Assets::ClearCache();
    // Earlier folders stay in the list until the fixture ends; each reboot starts without the
    // previous run's settings.
    _rebootData.push_back(std::make_unique<TempFolder>("game-data"));
    _booted = Game::Boot({.assets = GAME_SOURCE_ASSETS,
                          .dataDir = _rebootData.back()->Path(),
                          .fixedClock = true,
                          .seed = seed});
    ASSERT_TRUE(_booted.ok);
}

void GameFixture::RunUntil(const std::function<bool()>& done, int maxFrames) {
    // A failed assertion leaves only this helper, so the calling test continues.
    ASSERT_TRUE(World().RunUntil(done, maxFrames)) << "condition not reached in " << maxFrames << " frames";
}

void WorldFixture::SetUp() {
    // The store is in use before the base class sets up its world.
    Engine::Settings::Use(Engine::Settings::Store::Open(_data.Path() / "settings.db"));
    Engine::Testing::WorldFixture::SetUp();
}

void WorldFixture::TearDown() {
    Engine::Testing::WorldFixture::TearDown();
    Engine::Settings::Use(nullptr);
}

}  // namespace GameTest
