// The game's look shaping: input through the response curve (capped at 100 before it), scaled and
// multiplied, times the stored look sensitivity; the shaped frame is announced and is what turns the view.
#include "player/input/CameraLook.h"
#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/weaponkit/testing/FakeKit.h"
#include "frame/PlayerData.h"

#include <vector>

using namespace GameTest;

namespace {

class CameraLookShapingTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // A curve rising straight from 0 to 1 over the first unit, flat after it.
        scene = LoadScene("Look", R"({"objects": [{"name": "Player", "behaviours": [
            {"type": "Engine::Kit::Testing::FakeCharacter"},
            {"type": "CameraLook", "_cameraTransform": "cam", "_inputScale": 10, "_senseMulti": 2,
             "_senseEase": {"keys": [{"time": 0, "value": 0, "tangents": "Linear"},
                                     {"time": 1, "value": 1, "tangents": "Linear"}]}}],
            "children": [{"id": "cam", "name": "Camera"}]}]})");
        look = Get<CameraLook>(scene, "Player");
        character = Get<Engine::Kit::Testing::FakeCharacter>(scene, "Player");
    }

    Engine::Scene* scene = nullptr;
    CameraLook* look = nullptr;
    Engine::Kit::Testing::FakeCharacter* character = nullptr;
};

TEST_F(CameraLookShapingTest, ComponentsFollowTheCurveAndGrowWithInputPastItsEnd) {
    struct Case {
        float input;
        float shaped;
    };
    // t = min(|a|, 100) / 10; e = curve(t) x 2 with a's sign; t x e past t = 1.
    const std::vector<Case> cases = {{5, 1},    {-5, -1},  {10, 2},     {50, 10}, {-50, -10},
                                     {100, 20}, {150, 20}, {-150, -20}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Engine::Vector2 shaped = look->Shape({c.input, -c.input});
        EXPECT_NEAR(shaped.x, c.shaped, 1e-4);
        EXPECT_NEAR(shaped.y, -c.shaped, 1e-4);
    }
}

TEST_F(CameraLookShapingTest, InputPast100WithScaleOneIsTreatedAs100) {
    scene = LoadScene("Plain", R"({"objects": [{"name": "Player", "behaviours": [
        {"type": "Engine::Kit::Testing::FakeCharacter"}, {"type": "CameraLook", "_inputScale": 1}]}]})");
    CameraLook* plain = Get<CameraLook>(scene, "Player");
    EXPECT_NEAR(plain->Shape({150, -150}).x, plain->Shape({100, -100}).x, 1e-4);
    EXPECT_NEAR(plain->Shape({150, -150}).y, plain->Shape({100, -100}).y, 1e-4);
    EXPECT_NEAR(plain->Shape({150, 0}).x, 100, 1e-4);
}

TEST_F(CameraLookShapingTest, StoredSensitivityTwoDoublesTheShapedVectorThatTurnsTheView) {
    std::vector<Engine::Vector2> announced;
    CameraLook::FrameInputEvent.Subscribe([&](Engine::Vector2 v) { announced.push_back(v); });
    _world->Frame();
    character->look = {50, 5};
    PlayerData::SetLookSense(2);
    _world->RunFrames(6);
    ASSERT_FALSE(announced.empty());
    EXPECT_NEAR(announced.back().x, 20, 1e-4);
    EXPECT_NEAR(announced.back().y, 2, 1e-4);
    // Six frames of 20 degrees per second of yaw.
    EXPECT_NEAR(Object(scene, "Player")->GetTransform().EulerAngles().y, 20 * 0.1f, 1e-3);

    PlayerData::SetLookSense(1);
    _world->Frame();
    EXPECT_NEAR(announced.back().x, 10, 1e-4);
}

}  // namespace
