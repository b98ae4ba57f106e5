// Labels turned like the cameras manager's active camera, whichever view is on.
#include "player/cameras/RotateToCamera.h"
#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "player/cameras/CamerasManager.h"

#include <glm/gtc/quaternion.hpp>

using namespace GameTest;

namespace {

// Runs one label through three situations in turn: no active camera, an active Fps view, and a
// destroyed manager. Rotations are compared by the absolute dot product of their quaternions,
// since q and -q are the same turn; above 0.9999 means within about 1.6 degrees.
class RotateToCameraTest : public WorldFixture {};

TEST_F(RotateToCameraTest, FollowsTheActiveCameraAndStaysPutWithoutOne) {
    Engine::Scene* scene = LoadScene("Views", R"({"objects": [
        {"name": "Cameras", "behaviours": [{"type": "CamerasManager", "_camHandlers": ["car", "fps"]}]},
        {"name": "CarView", "behaviours": [{"type": "MyCameraHandler", "id": "car", "_cameraType": "Car"}],
         "children": [{"name": "Lens", "rotation": [0, 90, 0], "behaviours": [{"type": "Engine::Render::SceneCamera"}]}]},
        {"name": "FpsView", "behaviours": [{"type": "MyCameraHandler", "id": "fps", "_cameraType": "Fps"}],
         "children": [{"name": "Lens", "rotation": [30, 200, 0], "behaviours": [{"type": "Engine::Render::SceneCamera"}]}]},
        {"name": "Label", "rotation": [0, 10, 0], "behaviours": [{"type": "RotateToCamera"}]}]})");
    Engine::Transform& label = Object(scene, "Label")->GetTransform();
    const Engine::Quaternion authored = label.Rotation();
    _world->Frame();
    EXPECT_GT(std::abs(glm::dot(label.Rotation(), authored)), 0.9999f) << "no active camera yet";

    Get<CamerasManager>(scene, "Cameras")->SetActiveCamera(GameCameraType::Fps);
    _world->Frame();
    EXPECT_GT(std::abs(glm::dot(label.Rotation(), Object(scene, "FpsView/Lens")->GetTransform().Rotation())),
              0.9999f);

    Engine::Destroy(Object(scene, "Cameras"));
    _world->Frame();
    // The lens is turned to no rotation after the manager has gone. A label still following it
    // would match the identity, with a dot product of 1, while one that kept the lens's earlier
    // pitch of 30 and yaw of 200 gives about 0.17.
    Object(scene, "FpsView/Lens")->GetTransform().SetEulerAngles({0, 0, 0});
    _world->Frame();
    EXPECT_LT(std::abs(glm::dot(label.Rotation(), Engine::Quaternion(1, 0, 0, 0))), 0.9999f)
        << "without a cameras manager the label keeps its last turn";
}

}  // namespace
