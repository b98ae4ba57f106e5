#pragma once
// One switchable view: its object holds the camera (on it or below it) and is switched on and off whole.
#include "engine/core/Behaviour.h"
#include "player/cameras/GameCameraType.h"

namespace Engine {
class Transform;
namespace Render {
class SceneCamera;
}
}  // namespace Engine

class MyCameraHandler : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(MyCameraHandler, Engine::Behaviour)
public:
    GameCameraType CamType() const { return _cameraType; }
    /// The first camera on this object or below it, inactive ones included.
    Engine::Render::SceneCamera* ActualCamera();
    Engine::Transform* CameraTransform();
    void Enable(bool enable);

private:
    GameCameraType _cameraType = GameCameraType::Car;
    Engine::Ref<Engine::Render::SceneCamera> _cam;
    Engine::Ref<Engine::Transform> _camTransform;
};
