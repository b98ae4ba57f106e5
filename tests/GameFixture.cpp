#include "GameFixture.h"

#include "engine/core/Assets.h"
#include "engine/settings/Settings.h"
#include "frame/PlayerData.h"
#include "frame/SceneLoader.h"
#include "frame/events/EventInfo.h"

namespace GameTest {

namespace {
void ResetStatics() {
    // Static events outlive worlds: start every test with no leftover lambda subscribers.
    PlayerData::MoneyChangedEvent.Clear();
    PlayerData::LevelChangedEvent.Clear();
    PlayerData::ExpChangedEvent.Clear();
    SceneLoader::SceneLoadedEvent.Clear();
    MyEventSystem::EventManager::GlobalSendEvent.Clear();
}
}  // namespace

void GameFixture::SetUp() {
    ResetStatics();
    Engine::Assets::ClearCache();
    _booted = Game::Boot({.assets = GAME_SOURCE_ASSETS, .dataDir = _data.Path(), .fixedClock = true});
    ASSERT_TRUE(_booted.ok);
}

void GameFixture::TearDown() {
    _booted.world.reset();
    Engine::Settings::Use(nullptr);
    Engine::Assets::ClearCache();
    ResetStatics();
}

void GameFixture::RunUntil(const std::function<bool()>& done, int maxFrames) {
    ASSERT_TRUE(World().RunUntil(done, maxFrames)) << "condition not reached in " << maxFrames << " frames";
}

void WorldFixture::SetUp() {
    ResetStatics();
    Engine::Settings::Use(Engine::Settings::Store::Open(_data.Path() / "settings.db"));
    Engine::Testing::WorldFixture::SetUp();
}

void WorldFixture::TearDown() {
    Engine::Testing::WorldFixture::TearDown();
    Engine::Settings::Use(nullptr);
    ResetStatics();
}

}  // namespace GameTest
