// The directional light and the render settings: plain fields read every frame.
#include "Fixture.h"
#include "engine/render/behaviours/Light.h"
#include "engine/render/behaviours/RenderSettings.h"

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

// A white lit cube faces the camera with one sun and one settings object, so the centre pixel
// reads ambient plus intensity times light colour and the expected values can be worked out by
// hand.
class LightingTest : public RenderSceneTest {
protected:
    void SetUp() override {
        RenderSceneTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one must stop by
        // itself when there is no render world.
        if (!render) return;
        AddCamera("Camera", {0, 0, -3});
        AddCube("Cube", {0, 0, 0}, {1, 1, 1, 1}, 1.0f, /*lit=*/true);
        sun = GameObject::Create("Sun")->AddBehaviour<Light>();  // along +z: straight onto the face we see
        settings = GameObject::Create("Lighting")->AddBehaviour<RenderSettings>();
        settings->ambientIntensity = 0.2f;
    }
    Light* sun = nullptr;
    RenderSettings* settings = nullptr;
};

TEST_F(LightingTest, LightIntensityChangesBrightness) {
    sun->intensity = 0.8f;
    const float bright = Centre().r;
    sun->intensity = 0.2f;  // as a tween would, between frames
    const float dim = Centre().r;
    // The sum is exactly 1.0, the brightest value a pixel can hold, so nothing is clipped.
    EXPECT_NEAR(bright, 0.2f + 0.8f, 0.03f);
    EXPECT_NEAR(dim, 0.2f + 0.2f, 0.03f);

    sun->color = {1, 0, 0, 1};
    sun->intensity = 0.8f;
    const Color tinted = Centre();
    // Red gets 0.2 + 0.8 x 1 = 1.0, while green gets 0.2 + 0.8 x 0 = 0.2.
    EXPECT_NEAR(tinted.r, 1.0f, 0.03f);
    EXPECT_NEAR(tinted.g, 0.2f, 0.03f) << "green only from the ambient light";

    sun->GetTransform().SetEulerAngles({0, 180, 0});  // now it lights the back
    EXPECT_NEAR(Centre().r, 0.2f, 0.03f);
    sun->SetEnabled(false);
    EXPECT_NEAR(Centre().r, 0.2f, 0.03f) << "no light: ambient only";
}

TEST_F(LightingTest, AmbientIntensityAndColourComeFromTheRenderSettings) {
    sun->SetEnabled(false);
    settings->ambientIntensity = 0.6f;
    EXPECT_NEAR(Centre().g, 0.6f, 0.03f);
    settings->ambientColor = {0, 0, 1, 1};
    const Color blue = Centre();
    EXPECT_NEAR(blue.b, 0.6f, 0.03f);
    EXPECT_LT(blue.g, 0.03f);
    settings->SetEnabled(false);
    // Disabling the settings drops both the blue colour and the 0.6 strength, so green comes back.
    EXPECT_NEAR(Centre().g, 0.3f, 0.03f) << "no settings: white ambient at 0.3";
}

TEST_F(LightingTest, TheActiveSceneLightingWinsOverOtherLoadedScenes) {
    // A second scene loaded alongside, with its own dim light and dark settings.
    AddScene("Other", R"({"objects": [
        {"name": "OtherSun", "behaviours": [{"type": "Engine::Render::Light", "intensity": 0.1}]},
        {"name": "OtherLighting", "behaviours": [
            {"type": "Engine::Render::RenderSettings", "ambientIntensity": 0.05}]}]})");
    sun->intensity = 0.5f;
    // Asked before a frame is drawn: the choice follows the active scene at the time of the call.
    EXPECT_EQ(render->ActiveLight(), sun);
    EXPECT_NEAR(Centre().r, 0.2f + 0.5f, 0.03f);
    _world->SetActiveScene(_world->FindScene("Other"));
    EXPECT_NE(render->ActiveLight(), sun);
    // Light and ambient both switch with the active scene: 0.15 in place of 0.7.
    EXPECT_NEAR(Centre().r, 0.05f + 0.1f, 0.03f);
}

TEST_F(LightingTest, FogFadesDistantObjectsToItsColour) {
    settings->fogEnabled = true;
    settings->fogColor = {0, 1, 0, 1};
    settings->fogStart = 0.5f;
    settings->fogEnd = 1.0f;  // the cube's face is 2.5 m away: all fog
    const Color c = Centre();
    EXPECT_NEAR(c.g, 1.0f, 0.03f);
    // Ambient light alone would leave 0.2 of red, so a value under 0.05 shows that full fog
    // replaces the surface colour instead of adding to it.
    EXPECT_LT(c.r, 0.05f);
}
