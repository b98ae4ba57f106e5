// The battle map "Arena" from the real assets, with the game's own types: drawn through GL it is a lit,
// textured picture; headless it builds the same frame with the null renderer.
#include "app/Boot.h"
#include "engine/core/Log.h"
#include "engine/render/behaviours/Light.h"
#include "engine/render/behaviours/tests/Fixture.h"
#include "engine/settings/Settings.h"

#include <cmath>
#include <set>

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

namespace {

class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::ClearCache();
        Game::BootOptions options;  // assets from $GAME_ASSETS
        options.dataDir = data.Path();
        options.fixedClock = true;
        options.openFirstScene = false;
        booted = Game::Boot(options);
        ASSERT_TRUE(booted.ok);
    }
    void TearDown() override {
        booted.world.reset();
        Settings::Use(nullptr);
        Assets::ClearCache();
    }

    // Opens the map as the game does (replacing whatever is open); false when it does not come up.
    bool OpenArena() {
        World* world = booted.world.get();
        auto op = world->LoadSceneAsync("Arena", LoadSceneMode::Replace);
        op->Completed.Subscribe([world](AsyncOperation& done) {
            if (done.Succeeded()) world->SetActiveScene(world->FindScene("Arena"));
        });
        const bool open = world->RunUntil(
            [world] { return world->ActiveScene() && world->ActiveScene()->Name() == "Arena"; }, 30);
        world->RunFrames(3);  // the service scene it asks for comes in beside it
        return open;
    }

    TempFolder data{"render_arena"};
    Game::Booted booted;
};

int MeshRenderersIn(const Scene& scene) {
    int n = 0;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        n += static_cast<int>(scene.Root(i)->GetBehavioursInChildren<MeshRenderer>().size());
    return n;
}

float Luma(const Color& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

}  // namespace

TEST_F(ArenaTest, RendersALitTexturedPictureThroughGl) {
    auto window = MakeOffscreenWindow(GraphicsApi::OpenGL33, 320, 180);
    if (!window) GTEST_SKIP() << "no GL context could be created (offscreen SDL driver)";
    RenderWorld& render = RenderWorld::Install(*booted.world, std::move(window));
    Log::Capture capture;
    ASSERT_TRUE(OpenArena());
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u) << "the map and its looks load cleanly";
    // The map as the overview camera shows it while no first-person player is there (the monster modes).
    Scene* arena = booted.world->FindScene("Arena");
    arena->Find("Player")->SetActive(false);
    arena->Find("FirstPersonBody")->SetActive(false);  // the body stands on its own once the map started
    booted.world->RunFrames(2);
    ASSERT_NE(SceneCamera::Main(), nullptr);
    EXPECT_EQ(SceneCamera::Main()->GetGameObject().Name(), "ArenaCamera");

    const Image img = render.GetRenderer().ReadPixels();
    ASSERT_EQ(img.width, 320);
    const auto shot = std::filesystem::temp_directory_path() / "arena-render.png";
    ASSERT_TRUE(SavePng(shot, img));
    std::printf("Arena picture: %s\n", shot.string().c_str());

    // The sky at the top, the floor in the lower middle, and plenty of different colours between.
    EXPECT_TRUE(Near(img.Pixel(160, 2), {0x8D / 255.0f, 0xB8 / 255.0f, 0xE0 / 255.0f, 1}));
    EXPECT_FALSE(Near(img.Pixel(160, 150), img.Pixel(160, 2), 0.1f));
    std::set<int> colours;
    for (int y = 0; y < img.height; y += 6)
        for (int x = 0; x < img.width; x += 6) {
            const Color c = img.Pixel(x, y);
            colours.insert(static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 +
                           static_cast<int>(c.b * 15));
        }
    EXPECT_GT(colours.size(), 40u) << "a textured scene, not flat fills";
    EXPECT_GE(render.Stats().meshesDrawn, 15);

    // Lit: with the sun out the same view is clearly darker.
    float lit = 0;
    for (int x = 20; x < 300; x += 10)
        lit += Luma(img.Pixel(x, 140));
    render.ActiveLight()->intensity = 0;
    booted.world->Frame();
    const Image dark = render.GetRenderer().ReadPixels();
    float unlit = 0;
    for (int x = 20; x < 300; x += 10)
        unlit += Luma(dark.Pixel(x, 140));
    EXPECT_LT(unlit, lit * 0.75f);
}

TEST_F(ArenaTest, LoadsHeadlessWithTheNullRenderer) {
    RenderWorld& render = RenderWorld::Install(*booted.world);
    Log::Capture capture;
    ASSERT_TRUE(OpenArena());
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
    EXPECT_TRUE(render.GetRenderer().IsNull());
    const Scene* arena = booted.world->FindScene("Arena");
    ASSERT_NE(arena, nullptr);
    const GameObject* geometry = arena->Find("ArenaGeometry");
    ASSERT_NE(geometry, nullptr);
    EXPECT_GE(geometry->GetBehavioursInChildren<MeshRenderer>().size(), 15u)
        << "floor, four walls and the obstacles";
    const int renderers = MeshRenderersIn(*arena);
    const Frame& frame = render.LastFrame();
    EXPECT_GE(static_cast<int>(frame.meshes.size()), renderers);
    EXPECT_EQ(frame.cameras.size(), 2u) << "the player's world and weapon cameras; the overview camera waits";
    EXPECT_NEAR(frame.light.intensity, 0.9f, 1e-4);
    EXPECT_TRUE(frame.fog.enabled);
    EXPECT_GT(render.Stats().meshesDrawn, 0);
    EXPECT_GT(render.GetRenderer().TextureCount(), 4u) << "the map's textures were decoded and kept";
}
