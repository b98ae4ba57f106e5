// What the game writes at run time stays in the data folder it was started with.
#include "GameFixture.h"
#include "engine/core/Scene.h"
#include "engine/navigation/behaviours/NavMeshSurface.h"
#include "engine/navigation/behaviours/NavigationWorld.h"

using namespace GameTest;

// Loads the Arena beside the running game and checks that each navigation mesh whose build reports
// a cache write really lies as a file in the navmesh folder under the fixture's data folder.
class DataFolderTest : public GameFixture {};

TEST_F(DataFolderTest, NavigationMeshesAreCachedUnderTheDataFolder) {
    auto* navigation = World().GetSystem<Engine::Navigation::NavigationWorld>();
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->Config().cacheFolder, _data.Path() / "navmesh");

    World().LoadSceneAsync("Arena", Engine::LoadSceneMode::Additive);
    World().RunFrames(2);
    Engine::Scene* arena = World().FindScene("Arena");
    ASSERT_NE(arena, nullptr);
    std::vector<std::filesystem::path> cached;
    for (const auto* surface :
         arena->Find("Navigation")->GetBehavioursInChildren<Engine::Navigation::NavMeshSurface>(true))
        if (surface->LastBuild().cacheWritten)
            cached.push_back(_data.Path() / "navmesh" / (surface->CacheFileName() + ".navmesh"));
    // Surfaces that wrote no cache are left out above, so with an empty list the loop below would
    // check nothing and the test would pass without proof.
    ASSERT_FALSE(cached.empty()) << "the arena's mesh takes long enough to build to be cached";
    for (const auto& file : cached)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
}
