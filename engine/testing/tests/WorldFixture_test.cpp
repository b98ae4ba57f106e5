/*
 * Tests the world fixture from the inside, as a derived fixture, and from the outside, through a
 * probe whose set-up and tear-down are called by hand. The second way is needed because the
 * restored root and the removed folder can only be seen once a fixture is finished.
 */
#include "engine/testing/WorldFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/Time.h"
#include "engine/testing/SceneText.h"

#include <gtest/gtest.h>

using Engine::Testing::SceneOf;

namespace {

class WorldFixtureTest : public Engine::Testing::WorldFixture {};

// The fixture's own set-up and tear-down, run by hand to look at the world before and after.
class Probe : public Engine::Testing::WorldFixture {
public:
    // The base class leaves this pure virtual, so a Probe could not be created without it.
    void TestBody() override {}
    using WorldFixture::_assets;
    using WorldFixture::SetUp;
    using WorldFixture::TearDown;
};

}  // namespace

TEST_F(WorldFixtureTest, ClockIsFixedAndAssetsComeFromTheFixturesFolder) {
    _world->RunFrames(3);
    EXPECT_FLOAT_EQ(Engine::Time::DeltaTime(), 1.0f / 60.0f);
    EXPECT_EQ(Engine::Assets::Root(), _assets.Path());
}

TEST_F(WorldFixtureTest, LoadSceneMakesItActiveAndAddSceneLeavesTheActiveOne) {
    Engine::Scene* first = LoadScene("First", SceneOf({R"({"name": "A"})", R"({"name": "B", "children": [
        {"name": "C"}]})"}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(_world->ActiveScene(), first);
    EXPECT_EQ(first->Find("B/C")->Name(), "C");

    // A scene without objects must load as well.
    Engine::Scene* second = AddScene("Second", SceneOf({}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(_world->ActiveScene(), first);
    EXPECT_NE(Object(first, "A"), nullptr);
}

TEST(WorldFixtureTearDownTest, PutsTheAssetsRootBackAndRemovesTheFolder) {
    const std::filesystem::path before = Engine::Assets::Root();
    std::filesystem::path folder;
    {
        // The folder goes with the probe's `_assets` member, not in TearDown, so the block has to
        // end before its absence is checked.
        Probe probe;
        probe.SetUp();
        folder = probe._assets.Path();
        EXPECT_EQ(Engine::Assets::Root(), folder);
        probe.TearDown();
        EXPECT_EQ(Engine::Assets::Root(), before);
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}
