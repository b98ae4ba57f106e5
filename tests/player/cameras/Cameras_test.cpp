// Camera behaviours: switching views, the breathing and shaking camera, the level orbit camera and the
// sphere probe.
#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "player/cameras/CameraShake.h"
#include "player/cameras/CamerasManager.h"
#include "player/cameras/FixedOrbitCamera.h"
#include "player/cameras/MyCameraHandler.h"
#include "player/cameras/MyPhysicsRaycaster.h"

#include <vector>

using namespace GameTest;

namespace {

// Checks camera behaviours in small JSON scenes, either straight after a call or after whole
// frames of 1/60 s. The manager tests share one scene with a Car handler and two Fps handlers, and
// count change events from the moment SetUp subscribes. The remaining tests load their own scenes:
// they move a camera, let time pass or cast a sphere, then compare with values worked out from the
// scene's numbers. A frame is run before the first measurement wherever a behaviour or the physics
// needs one to start.
class CamerasManagerTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The order of _camHandlers matters: "fps" stands before "fps2", and the tests expect the
        // earlier one to win. The spare has no lens, so picking it by mistake would also show in
        // the active camera.
        scene = LoadScene("Views", R"({"objects": [
            {"name": "Cameras", "behaviours": [{"type": "CamerasManager", "_camHandlers": ["car", "fps", "fps2"]}]},
            {"name": "CarView", "behaviours": [{"type": "MyCameraHandler", "id": "car", "_cameraType": "Car"}],
             "children": [{"name": "Lens", "behaviours": [{"type": "Engine::Render::SceneCamera"}]}]},
            {"name": "FpsView", "behaviours": [{"type": "MyCameraHandler", "id": "fps", "_cameraType": "Fps"}],
             "children": [{"name": "Lens", "behaviours": [{"type": "Engine::Render::SceneCamera"}]}]},
            {"name": "FpsSpare", "behaviours": [{"type": "MyCameraHandler", "id": "fps2", "_cameraType": "Fps"}]}]})");
        manager = Get<CamerasManager>(scene, "Cameras");
        manager->CamChangedEvent.Subscribe([this] { ++changes; });
    }
    bool Active(const char* path) { return Object(scene, path)->ActiveSelf(); }

    Engine::Scene* scene = nullptr;
    CamerasManager* manager = nullptr;
    int changes = 0;
};

TEST_F(CamerasManagerTest, StartsInCarWithNoActiveCameraAndTheSameStateDoesNothing) {
    EXPECT_EQ(CamerasManager::Instance.Get(), manager);
    EXPECT_EQ(manager->State(), GameCameraType::Car);
    EXPECT_EQ(manager->ActiveCamera(), nullptr);
    // The manager reports Car before any view has been applied, so asking for Car counts as no
    // change: no event is raised and both Fps objects stay on.
    manager->SetActiveCamera(GameCameraType::Car);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(Active("CarView") && Active("FpsView") && Active("FpsSpare")) << "handlers stay as authored";
}

TEST_F(CamerasManagerTest, ShowsTheFirstHandlerOfTheTypeAndGoesBackToThePreviousOne) {
    manager->SetActiveCamera(GameCameraType::Fps);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(manager->State(), GameCameraType::Fps);
    EXPECT_FALSE(Active("CarView"));
    EXPECT_TRUE(Active("FpsView"));
    EXPECT_FALSE(Active("FpsSpare"));
    EXPECT_EQ(manager->ActiveCamera(),
              Object(scene, "FpsView/Lens")->GetBehaviour<Engine::Render::SceneCamera>());
    // The transform belongs to the lens child that holds the camera, not to the handler's own
    // object.
    EXPECT_EQ(manager->ActiveCameraTransform(), &Object(scene, "FpsView/Lens")->GetTransform());

    // Asking again for the current type must not raise a second event.
    manager->SetActiveCamera(GameCameraType::Fps);
    EXPECT_EQ(changes, 1);

    manager->SwitchToPrevCamera();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(manager->State(), GameCameraType::Car);
    EXPECT_TRUE(Active("CarView"));
    EXPECT_FALSE(Active("FpsView"));

    // The state may name a type that no handler has. The switch still happens, leaving no active
    // camera.
    manager->SetActiveCamera(GameCameraType::Cutscene);
    EXPECT_EQ(manager->ActiveCamera(), nullptr) << "no handler of that type: every view off";
    EXPECT_FALSE(Active("CarView") || Active("FpsView") || Active("FpsSpare"));
}

using CameraBehavioursTest = WorldFixture;

TEST_F(CameraBehavioursTest, TheOrbitCameraFacesWhereItStartedLevelWhereverItIsCarried) {
    Engine::Scene* scene = LoadScene("Orbit", R"({"objects": [{"name": "Pivot", "children": [
        {"name": "Cam", "position": [0, 2, -5], "rotation": [30, 0, 0], "behaviours": [{"type": "FixedOrbitCamera"}]}]}]})");
    // The camera has to take note of its starting place (0, 2, -5) before the test carries it
    // elsewhere.
    _world->Frame();
    Engine::Transform& cam = Object(scene, "Pivot/Cam")->GetTransform();
    struct Case {
        Engine::Vector3 position;
        Engine::Vector3 forward;  // expected, level
    };
    // The expected direction points from the new position to the start with height ignored. From
    // (3, 2, -1) the offset is (-3, 0, -4), of length 5, which gives (-0.6, 0, -0.8).
    const std::vector<Case> cases = {
        {{4, 7, -5}, {-1, 0, 0}}, {{0, -3, -9}, {0, 0, 1}}, {{3, 2, -1}, {-0.6f, 0, -0.8f}}};
    for (const Case& c : cases) {
        cam.SetPosition(c.position);
        _world->Frame();
        EXPECT_NEAR(glm::length(cam.Forward() - c.forward), 0, 1e-4) << c.position.x << " " << c.position.z;
    }
    // Right above the start point there is no level direction: the view stays as it was.
    const Engine::Quaternion before = cam.Rotation();
    cam.SetPosition({0, 9, -5});
    _world->Frame();
    // Compares the quaternions component by component, which is stricter than comparing
    // orientations: a flipped sign would count as a change.
    EXPECT_NEAR(glm::length(glm::vec4(cam.Rotation().x - before.x, cam.Rotation().y - before.y,
                                      cam.Rotation().z - before.z, cam.Rotation().w - before.w)),
                0, 1e-5);
}

TEST_F(CameraBehavioursTest, TheShakingCameraBreathesItsFieldOfViewAndKeepsShaking) {
    Engine::Scene* scene = LoadScene("Shake", R"({"objects": [{"name": "Cam", "behaviours": [
        {"type": "Engine::Render::SceneCamera", "id": "lens", "fieldOfView": 60},
        {"type": "CameraShake", "_camera": "lens", "_fovDuration": 0.5, "_fovDisplace": 6, "_duration": 0.25,
         "_strength": 4, "_vibrato": 20, "_fadeOut": false}]}]})");
    auto* lens = Get<Engine::Render::SceneCamera>(scene, "Cam");
    Engine::Transform& cam = Object(scene, "Cam")->GetTransform();
    _world->RunFrames(30);  // 0.5 s: the far end of the breath
    // Half a breath takes _fovDuration, and the view narrows by _fovDisplace: 60 - 6 = 54. The
    // next 30 frames bring it back to 60.
    EXPECT_NEAR(lens->fieldOfView, 54, 0.05f);
    _world->RunFrames(30);  // and back
    EXPECT_NEAR(lens->fieldOfView, 60, 0.05f);
    // Still shaking long after one shake's duration.
    float largest = 0;
    // One second has passed by now, four times the 0.25 s of a single shake, so movement here
    // means the shake goes on.
    for (int i = 0; i < 20; ++i) {
        _world->Frame();
        const Engine::Vector3 e = cam.LocalEulerAngles();
        // Euler angles read from 0 to 360, so a small negative turn looks large. Taking the
        // shorter way round makes 358 count as 2 degrees.
        for (float a : {e.x, e.y, e.z})
            largest = std::max(largest, std::min(a, 360 - a));
    }
    EXPECT_GT(largest, 0.5f);
    EXPECT_LE(largest, 4 * 1.8f) << "within the shake's strength";
}

TEST_F(CameraBehavioursTest, TheSphereProbeMeetsSolidGroundWithinReachOnly) {
    Engine::Physics::PhysicsWorld::Install(*_world);
    // The ground's top is at y = 0 and the zone's top at y = 1. A sphere of radius 0.5 at Low has
    // its underside at 0.7, within the reach of 1; at High it is at 4.5, well beyond it.
    Engine::Scene* scene = LoadScene("Probe", R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "behaviours": [{"type": "Engine::Physics::BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Zone", "position": [5, 0.5, 0], "behaviours": [{"type": "Engine::Physics::BoxCollider", "size": [2, 1, 2], "isTrigger": true}]},
        {"id": "o1", "name": "Low", "position": [0, 1.2, 0]},
        {"id": "o2", "name": "High", "position": [0, 5, 0]},
        {"id": "o3", "name": "OverZone", "position": [5, 3, 0]},
        {"name": "ProbeLow", "behaviours": [{"type": "MyPhysicsRaycaster", "_rayOrigin": "o1", "_maxDistance": 1}]},
        {"name": "ProbeHigh", "behaviours": [{"type": "MyPhysicsRaycaster", "_rayOrigin": "o2", "_maxDistance": 1}]},
        {"name": "ProbeZone", "behaviours": [{"type": "MyPhysicsRaycaster", "_rayOrigin": "o3", "_maxDistance": 2.4}]}]})");
    _world->Frame();
    EXPECT_TRUE(Get<MyPhysicsRaycaster>(scene, "ProbeLow")->RaycastSphere({0, -3, 0}, 0.5f));
    EXPECT_FALSE(Get<MyPhysicsRaycaster>(scene, "ProbeLow")->RaycastSphere({0, 1, 0}, 0.5f));
    EXPECT_FALSE(Get<MyPhysicsRaycaster>(scene, "ProbeHigh")->RaycastSphere({0, -1, 0}, 0.5f));
    // From y = 3 the sphere's underside starts at 2.5. It would meet the zone after 1.5, inside
    // the reach of 2.4, but the ground only after 2.5, so a hit here could come from the trigger
    // alone.
    EXPECT_FALSE(Get<MyPhysicsRaycaster>(scene, "ProbeZone")->RaycastSphere({0, -1, 0}, 0.5f))
        << "trigger volumes are not ground";
}

}  // namespace
