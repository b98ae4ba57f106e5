#pragma once
// Switches between the scene's camera handlers: one view at a time, remembering the one before.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "player/cameras/GameCameraType.h"

#include <vector>

namespace Engine {
class Transform;
namespace Render {
class SceneCamera;
}
}  // namespace Engine

class MyCameraHandler;

class CamerasManager : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(CamerasManager, Engine::Behaviour)
public:
    static inline Engine::Ref<CamerasManager> Instance;

    /// Raised after every switch.
    Engine::Event<> CamChangedEvent;

    void OnCreate() override { Instance = this; }

    GameCameraType State() const { return _state; }
    /// Shows the first handler of that type and hides the others; nothing when it is the current state.
    void SetActiveCamera(GameCameraType camType);
    void SwitchToPrevCamera() { SetActiveCamera(_prevState); }
    void DisableCameras();
    MyCameraHandler* GetHandler(GameCameraType camType) const;
    Engine::Render::SceneCamera* ActiveCamera() const;
    Engine::Transform* ActiveCameraTransform() const;

private:
    std::vector<Engine::Ref<MyCameraHandler>> _camHandlers;
    GameCameraType _state = GameCameraType::Car;
    GameCameraType _prevState = GameCameraType::Car;
    Engine::Ref<MyCameraHandler> _activeHandler;
};
