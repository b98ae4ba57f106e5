// Scene cameras: which one is main, what they put on screen, and the screen maths against real pixels.
#include "Fixture.h"
#include "engine/core/Log.h"

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

namespace {

bool IsRedPixel(const Color& c) {
    return IsRed(c);
}

}  // namespace

// A battle map holds three player bodies, each with its own camera; only the body in play is active.
class MainCameraTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            bodies[i] = GameObject::Create("Body" + std::to_string(i));
            cameras[i] = AddCamera("Camera", {0, 1.7f, 0}, {}, bodies[i]);
            if (i > 0) bodies[i]->SetActive(false);
        }
    }
    GameObject* bodies[3] = {};
    SceneCamera* cameras[3] = {};
};

TEST_F(MainCameraTest, ResolvesToTheActiveBodyAndFollowsWhenItGoesAway) {
    EXPECT_EQ(SceneCamera::Main(), cameras[0]);

    bodies[0]->SetActive(false);
    bodies[2]->SetActive(true);
    EXPECT_EQ(SceneCamera::Main(), cameras[2]) << "the cached camera went inactive";

    bodies[1]->SetActive(true);
    EXPECT_EQ(SceneCamera::Main(), cameras[2]) << "a valid cached camera is kept";

    cameras[2]->SetEnabled(false);
    EXPECT_EQ(SceneCamera::Main(), cameras[1]) << "the cached camera was disabled";

    cameras[1]->isMain = false;
    EXPECT_EQ(SceneCamera::Main(), nullptr) << "an unmarked camera is never main";

    bodies[0]->SetActive(true);
    EXPECT_EQ(SceneCamera::Main(), cameras[0]);
    Destroy(bodies[0]);
    _world->Frame();
    EXPECT_EQ(SceneCamera::Main(), nullptr) << "the destroyed camera is not handed out";
}

TEST_F(MainCameraTest, HelpersWorkWithoutARenderWorldOnTheDefaultScreen) {
    SceneCamera* main = SceneCamera::Main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->PixelWidth(), 1280);
    EXPECT_EQ(main->PixelHeight(), 720);
    // The body turns; its camera's view turns with it.
    bodies[0]->GetTransform().SetEulerAngles({0, 90, 0});
    const Vector3 ahead = main->WorldToScreenPoint({10, 1.7f, 0});
    EXPECT_NEAR(ahead.x, 640, 0.1);
    EXPECT_NEAR(ahead.y, 360, 0.1);
    EXPECT_NEAR(ahead.z, 10, 1e-3);
    const Ray ray = main->ViewportPointToRay({0.5f, 0.5f});
    EXPECT_NEAR(ray.direction.x, 1, 1e-4);
    EXPECT_NEAR(ray.origin.y, 1.7f, 1e-4);
}

TEST_F(RenderSceneTest, WorldToScreenPointLandsOnThePixelThatShowsTheObject) {
    SceneCamera* camera = AddCamera("Camera", {1, 2, -6}, {10, -5, 0});
    camera->fieldOfView = 50;
    AddCube("Target", {0.5f, 1, 0}, {1, 0, 0, 1}, 0.6f);
    const Image img = Draw();
    const Vector3 s = camera->WorldToScreenPoint({0.5f, 1, 0});
    ASSERT_GT(s.z, 0);
    // Screen points count rows from the bottom; the image counts them from the top.
    const int x = static_cast<int>(s.x), y = img.height - 1 - static_cast<int>(s.y);
    EXPECT_TRUE(IsRedPixel(img.Pixel(x, y))) << x << "," << y;
    // The ray through that pixel passes the cube's centre.
    const Ray ray = camera->ScreenPointToRay({s.x, s.y});
    const Vector3 toCentre = Vector3(0.5f, 1, 0) - ray.origin;
    EXPECT_LT(glm::length(toCentre - ray.direction * glm::dot(toCentre, ray.direction)), 0.02f);
    EXPECT_EQ(camera->PixelWidth(), 160);
}

TEST_F(RenderSceneTest, CullingMaskLeavesOutOtherLayersAndDepthOrdersCameras) {
    SceneCamera* worldCamera = AddCamera("World", {0, 0, -3});
    worldCamera->cullingMask = LayerBit(0);
    MeshRenderer* wall = AddCube("Wall", {0, 0, 0}, {1, 0, 0, 1}, 1.5f);
    MeshRenderer* weapon = AddCube("Weapon", {0, 0, 2}, {0, 1, 0, 1}, 0.5f);
    weapon->GetGameObject().SetLayer(5);
    EXPECT_TRUE(IsRedPixel(Centre()));
    EXPECT_EQ(render->Stats().meshesDrawn, 1);
    EXPECT_EQ(render->Stats().meshesLayerCulled, 1) << "the world camera does not draw layer 5";

    // A depth-only camera drawn later shows the weapon over the world.
    SceneCamera* weaponCamera = AddCamera("WeaponCamera", {0, 0, -3});
    weaponCamera->isMain = false;
    weaponCamera->depth = 1;
    weaponCamera->clearMode = ClearMode::DepthOnly;
    weaponCamera->cullingMask = LayerBit(5);
    const Image both = Draw();
    const Color c = both.Pixel(80, 60);
    EXPECT_TRUE(c.g > 0.5f && c.r < 0.15f) << "weapon camera on top";
    EXPECT_TRUE(IsRedPixel(both.Pixel(80 + 25, 60))) << "the world camera's picture around it";
    EXPECT_EQ(render->LastFrame().cameras.size(), 2u);
    EXPECT_EQ(SceneCamera::Main(), worldCamera);
    (void)wall;

    // A camera in the left half of the screen leaves the right half to the other camera's clear colour.
    worldCamera->viewport = {0, 0, 0.5f, 1};
    weaponCamera->SetEnabled(false);
    SceneCamera* back = AddCamera("Back", {0, 0, 10}, {0, 180, 0});
    back->depth = -1;
    back->backgroundColor = {1, 1, 0, 1};
    back->cullingMask = 0;
    const Image split = Draw();
    EXPECT_TRUE(Near(split.Pixel(150, 60), {1, 1, 0, 1}));
    EXPECT_TRUE(Near(split.Pixel(2, 2), kSky));
}
