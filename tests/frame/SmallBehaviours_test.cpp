// The small behaviours scenes attach to objects: spinning, moving back and forth, blinking, tinting, facing
// the camera, counting frames, the debug log and the light fades.
#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/behaviours/Light.h"
#include "engine/render/behaviours/MeshRenderer.h"
#include "engine/render/behaviours/RenderSettings.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "frame/BlinkAnimation.h"
#include "frame/DebugText.h"
#include "frame/FrameCounter.h"
#include "frame/LightingSceneManager.h"
#include "frame/SetMaterialColor.h"
#include "frame/TimeDestroyer.h"

#include <glm/gtc/quaternion.hpp>

using namespace GameTest;

namespace {

// Drives small scene behaviours through whole frames of a test world and checks the state they
// leave behind. Each test loads a scene from inline JSON, steps the world with Frame or RunFrames,
// and reads transforms, materials, text or intensities back through Object and Get. SetUp puts the
// render world and the tween system on top of the base fixture, so both are in place before a
// scene is loaded. Time is counted in frames of 1/60 s, so 30 frames are half a second. DebugText
// and LightingSceneManager are reached through their static Instance once the scene holding them
// has loaded.
class SmallBehavioursTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Render::RenderWorld::Install(*_world);
        Engine::Tween::Install(*_world);
    }
    // A unit quaternion and its negation describe the same rotation, hence the absolute value. The
    // limit of 0.9999 lets the two differ by about 1.6 degrees.
    static bool SameRotation(const Engine::Quaternion& a, const Engine::Quaternion& b) {
        return std::abs(glm::dot(a, b)) > 0.9999f;
    }
};

TEST_F(SmallBehavioursTest, RotatorTurnsAboutItsOwnAxisBySpeedTimesTime) {
    Engine::Scene* scene = LoadScene("Spin", R"({"objects": [{"name": "Fan", "rotation": [0, 90, 0],
        "behaviours": [{"type": "Rotator", "_rotationAxis": [1, 0, 0], "_speed": 90}]}]})");
    _world->RunFrames(30);  // half a second: 45 degrees about the fan's own x axis
    // The turn about x stands on the right, so it is applied in the fan's own frame. With the
    // factors swapped it would be a turn about the world's x axis, which the 90 degree yaw makes a
    // different one.
    Engine::Quaternion expected = Engine::Math::Euler({0, 90, 0}) * Engine::Math::AngleAxis(45, {1, 0, 0});
    EXPECT_TRUE(SameRotation(Object(scene, "Fan")->GetTransform().Rotation(), expected));
}

TEST_F(SmallBehavioursTest, LoopMoveGoesToTheEndPointAndComesBack) {
    Engine::Scene* scene = LoadScene("Platform", R"({"objects": [
        {"name": "Platform", "position": [1, 0, 0],
         "behaviours": [{"type": "LoopMove", "_movePeriodSec": 1, "_endPoint": "end"}]},
        {"id": "end", "name": "End", "position": [1, 2, 4]}]})");
    Engine::Transform& platform = Object(scene, "Platform")->GetTransform();
    // One leg lasts a second, so this is halfway. The bounds on z are wide enough for linear
    // motion, which would give 2, and for an eased one.
    _world->RunFrames(30);
    EXPECT_GT(platform.Position().z, 1.0f);
    EXPECT_LT(platform.Position().z, 4.0f);
    _world->RunFrames(30);
    EXPECT_NEAR(glm::distance(platform.Position(), Engine::Vector3(1, 2, 4)), 0, 1e-3f);
    // A full return trip is two periods: the end is reached at frame 60, the start at 120 and the
    // end again at 180.
    _world->RunFrames(60);
    EXPECT_NEAR(glm::distance(platform.Position(), Engine::Vector3(1, 0, 0)), 0, 1e-3f);
    _world->RunFrames(60);
    EXPECT_NEAR(glm::distance(platform.Position(), Engine::Vector3(1, 2, 4)), 0, 1e-3f) << "and again";
}

TEST_F(SmallBehavioursTest, BlinkPlayedTwiceRunsOneSequenceAndStopLeavesTargetsHidden) {
    Engine::Scene* scene = LoadScene("Blink", R"({"objects": [
        {"name": "Blinker", "behaviours": [{"type": "BlinkAnimation", "_targetObjects": ["a", "b"],
                                            "_showDuration": 0.5, "_blinkPeriod": 0.25}]},
        {"id": "a", "name": "A", "active": false}, {"id": "b", "name": "B", "active": false}]})");
    auto* blink = Get<BlinkAnimation>(scene, "Blinker");
    // Checks on each call that both targets agree, so returning the state of A speaks for B as
    // well.
    auto shown = [&] {
        bool a = Object(scene, "A")->ActiveSelf(), b = Object(scene, "B")->ActiveSelf();
        EXPECT_EQ(a, b);
        return a;
    };
    blink->Play();
    // The handle is kept before the second Play, so that the replaced sequence can still be asked
    // whether it runs.
    Engine::Tween::Timeline first = blink->AnimSequence();
    blink->Play();
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(blink->AnimSequence().IsActive());

    _world->Frame();
    EXPECT_TRUE(shown());
    // With 0.5 s shown and 0.25 s hidden a cycle lasts 0.75 s. Frame 34 (0.57 s) falls in the
    // hidden part, frame 46 (0.77 s) in the next shown part.
    _world->RunFrames(33);  // 0.57 s
    EXPECT_FALSE(shown());
    _world->RunFrames(12);  // 0.77 s: the next blink has begun
    EXPECT_TRUE(shown());

    blink->Stop();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(blink->AnimSequence().IsActive());
    // More than a full cycle passes, so a sequence that had survived Stop would have shown the
    // targets again.
    _world->RunFrames(60);
    EXPECT_FALSE(shown());
}

TEST_F(SmallBehavioursTest, SetMaterialColorTintsItsOwnInstanceAndFreesItOnDestruction) {
    Engine::Scene* scene = LoadScene("Tint", R"({"objects": [
        {"name": "Crate", "behaviours": [
            {"type": "Engine::Render::MeshRenderer", "mesh": "Cube", "material": {"color": "#FFFFFFFF"}},
            {"type": "SetMaterialColor", "_color": "#FF0000FF", "_materialPropertyName": "_Color"}]}]})");
    _world->Frame();
    auto* renderer = Get<Engine::Render::MeshRenderer>(scene, "Crate");
    ASSERT_TRUE(renderer->HasMaterialInstance());
    EXPECT_EQ(renderer->GetMaterial().color, Engine::Color(1, 0, 0, 1));
    EXPECT_EQ(renderer->GetSharedMaterial().color, Engine::Color(1, 1, 1, 1))
        << "the shared look is untouched";

    // Just the tinting behaviour is destroyed; the renderer stays on the crate, so its pointer can
    // still be read after the frame that completes the destruction.
    Engine::Destroy(Get<SetMaterialColor>(scene, "Crate"));
    _world->Frame();
    EXPECT_FALSE(renderer->HasMaterialInstance());
}

TEST_F(SmallBehavioursTest, RotateToMainCameraCopiesTheMainCamerasRotation) {
    Engine::Scene* scene = LoadScene("Labels", R"({"objects": [
        {"name": "Eye", "rotation": [20, 135, 0], "behaviours": [{"type": "Engine::Render::SceneCamera"}]},
        {"name": "Label", "behaviours": [{"type": "RotateToMainCamera"}]}]})");
    _world->Frame();
    Engine::Transform& eye = Object(scene, "Eye")->GetTransform();
    EXPECT_TRUE(SameRotation(Object(scene, "Label")->GetTransform().Rotation(), eye.Rotation()));
    // Turning the camera after the first match shows that the rotation is followed from frame to
    // frame and not copied once at the start.
    eye.SetEulerAngles({0, -40, 10});
    _world->Frame();
    EXPECT_TRUE(SameRotation(Object(scene, "Label")->GetTransform().Rotation(), eye.Rotation()));
}

TEST_F(SmallBehavioursTest, FrameCounterCapsTheRateAndCountsRealFramesEvenWhilePaused) {
    Engine::Scene* scene = LoadScene("Fps", R"({"objects": [
        {"name": "Counter", "behaviours": [{"type": "FrameCounter", "_targetFps": 30, "_label": "label"}]},
        {"name": "Label", "behaviours": [{"type": "Engine::UI::Text", "id": "label"}]}]})");
    // At scale 0 game time stands still, so a counter fed by scaled time would never finish a
    // second and the label would stay at "0".
    Engine::Time::SetTimeScale(0);
    _world->Frame();
    EXPECT_EQ(Engine::Render::RenderWorld::Find()->GetWindow().FrameRateCap(), 30);
    auto* label = Get<Engine::UI::Text>(scene, "Label");
    EXPECT_EQ(label->text, "0");
    EXPECT_TRUE(label->bold);
    EXPECT_EQ(label->fontSize, 36);
    _world->RunFrames(150);  // 2.5 s of 1/60 s frames
    // In 2.5 s at least two whole seconds have been measured. One frame either way is allowed,
    // because a frame can fall on either side of a second's boundary.
    int fps = Get<FrameCounter>(scene, "Counter")->LastFps();
    EXPECT_GE(fps, 59);
    EXPECT_LE(fps, 61);
    EXPECT_EQ(label->text, std::to_string(fps));
}

TEST_F(SmallBehavioursTest, DebugTextReplacesFrameLinesEachFrameAndKeepsOtherLines) {
    Engine::Scene* scene = LoadScene("Debug", R"({"objects": [
        {"name": "Debug", "behaviours": [{"type": "DebugText", "_dynamicMode": true, "_textField": "field"}]},
        {"name": "Field", "behaviours": [{"type": "Engine::UI::Text", "id": "field"}]}]})");
    auto* field = Get<Engine::UI::Text>(scene, "Field");
    ASSERT_EQ(DebugText::Instance.Get(), Get<DebugText>(scene, "Debug"));
    DebugText::Instance->Log("speed 3", true);
    DebugText::Instance->Log("ammo 12", true);
    EXPECT_EQ(field->text, "speed 3\nammo 12\n");
    _world->Frame();
    EXPECT_EQ(field->text, "speed 3\nammo 12\n") << "shown until the next frame writes";
    // The first frame line logged in a new frame drops all those of the frame before, so both old
    // lines go although one is written.
    DebugText::Instance->Log("speed 4", true);
    EXPECT_EQ(field->text, "speed 4\n");
    // A line logged with false is added below the current frame lines and does not clear them.
    DebugText::Instance->Log("saved", false);
    EXPECT_EQ(field->text, "speed 4\nsaved\n");
}

TEST_F(SmallBehavioursTest, LightAnimationTweensBothLightsAndASecondCallReplacesTheFirst) {
    Engine::Scene* scene = LoadScene("Lit", R"({"objects": [
        {"name": "Sky", "behaviours": [{"type": "Engine::Render::RenderSettings", "ambientIntensity": 0.3}]},
        {"name": "Sun", "behaviours": [{"type": "Engine::Render::Light", "id": "sun", "intensity": 1}]},
        {"name": "Lights", "behaviours": [{"type": "LightingSceneManager", "_sceneLight": "sun"}]}]})");
    _world->Frame();
    auto* sky = Get<Engine::Render::RenderSettings>(scene, "Sky");
    auto* sun = Get<Engine::Render::Light>(scene, "Sun");
    ASSERT_EQ(LightingSceneManager::Instance.Get(), Get<LightingSceneManager>(scene, "Lights"));

    // The first value is the sun's goal, the second the ambient light's and the third the duration
    // in seconds. The sun thus falls from 1 to 0.2 while the ambient light rises from 0.3 to 0.8.
    LightingSceneManager::Instance->LightAnimation(0.2f, 0.8f, 1);
    Engine::Tween::Timeline first = LightingSceneManager::Instance->SceneColorAnimSequence();
    _world->RunFrames(30);
    EXPECT_GT(sky->ambientIntensity, 0.3f);
    EXPECT_LT(sky->ambientIntensity, 0.8f);
    EXPECT_LT(sun->intensity, 1.0f);
    EXPECT_GT(sun->intensity, 0.2f);

    // Called halfway through the first fade, with both goals on the other side of the current
    // values. The 0.5 s end exactly with the 30 frames run below.
    LightingSceneManager::Instance->LightAnimation(1.5f, 0.1f, 0.5f);
    EXPECT_FALSE(first.IsActive());
    _world->RunFrames(30);
    EXPECT_NEAR(sky->ambientIntensity, 0.1f, 1e-4f);
    EXPECT_NEAR(sun->intensity, 1.5f, 1e-4f);
    // The first fade had 30 frames left when it was replaced. Had it lived on, it would by now
    // have pulled the lights to 0.2 and 0.8.
    _world->RunFrames(60);
    EXPECT_NEAR(sky->ambientIntensity, 0.1f, 1e-4f) << "the first fade does not come back";
    EXPECT_NEAR(sun->intensity, 1.5f, 1e-4f);
}

}  // namespace

/// A grabbable item as the sandbox's items will be: raises its grab event when picked up and let go.
class GrabbableStandIn : public Engine::Behaviour, public IGrabNotifier {
    ENGINE_BEHAVIOUR(GrabbableStandIn, Engine::Behaviour)
public:
    // The event carries true for a pick-up and false for a release; the release starts the removal
    // timer and the pick-up cancels it.
    Engine::Event<bool>& GrabEvent() override { return _grab; }
    void Grab(bool grabbed) { _grab.Raise(grabbed); }

private:
    Engine::Event<bool> _grab;
};
ENGINE_REGISTER(GrabbableStandIn) {}

namespace {

TEST_F(SmallBehavioursTest, TimeDestroyerRemovesTheItemTheSetTimeAfterItsLastRelease) {
    Engine::Scene* scene = LoadScene("Items", R"({"objects": [{"name": "Crate", "behaviours": [
        {"type": "GrabbableStandIn", "id": "item"},
        {"type": "TimeDestroyer", "timeToDestroy": 20, "wandMe": "item"}]}]})");
    auto* item = Get<GrabbableStandIn>(scene, "Crate");
    // The reference turns null when the crate is destroyed, which a raw pointer could not tell.
    Engine::Ref<Engine::GameObject> crate = Object(scene, "Crate");
    auto present = [&] { return crate.Get() != nullptr; };
    // 30 s is well past the 20 s delay, so a timer started at load would have removed the crate.
    _world->RunFrames(60 * 30);
    EXPECT_TRUE(present()) << "never released: no timer";

    item->Grab(false);
    _world->RunFrames(60 * 19);
    item->Grab(true);  // picked up again 19 s after the release: the removal is cancelled
    // 24 s after the first release: without the cancel the crate would have gone at 20 s.
    _world->RunFrames(60 * 5);
    EXPECT_TRUE(present());

    item->Grab(false);  // the full delay again
    _world->RunFrames(60 * 19);
    EXPECT_TRUE(present());
    // This makes 1202 frames since the last release, 20 s and two frames of slack for the timer's
    // end and the destruction.
    _world->RunFrames(60 * 1 + 2);
    EXPECT_FALSE(present());
}

TEST_F(SmallBehavioursTest, TimeDestroyerRefusesAnItemThatCannotBeGrabbed) {
    // The capture has to exist before the scene loads, or an error logged while loading would be
    // missed.
    Engine::Log::Capture log;
    Engine::Scene* scene = LoadScene("Items", R"({"objects": [{"name": "Lamp", "behaviours": [
        {"type": "Rotator", "id": "spin"}, {"type": "TimeDestroyer", "timeToDestroy": 1, "wandMe": "spin"}]}]})");
    _world->RunFrames(2);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "TimeDestroyer on Lamp"));
    Engine::Ref<Engine::GameObject> lamp = Object(scene, "Lamp");
    Get<TimeDestroyer>(scene, "Lamp")->StartDestroyTimer();  // on demand it still works
    // One second for the timer and two frames of slack.
    _world->RunFrames(62);
    EXPECT_EQ(lamp.Get(), nullptr);
}

}  // namespace
