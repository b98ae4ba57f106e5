/*
 * Keeps the current and the previous view type and switches handler objects to match. The active
 * handler is empty until the first real switch, and the camera getters return null until then.
 */
#include "player/cameras/CamerasManager.h"

#include "engine/core/ReflectImpl.h"
#include "player/cameras/MyCameraHandler.h"

ENGINE_REGISTER(CamerasManager) {
    t.Field("_camHandlers", &CamerasManager::_camHandlers);
    t.Method("SetActiveCamera", &CamerasManager::SetActiveCamera)
        .Method("SwitchToPrevCamera", &CamerasManager::SwitchToPrevCamera)
        .Method("DisableCameras", &CamerasManager::DisableCameras);
}

void CamerasManager::SetActiveCamera(GameCameraType camType) {
    // Also keeps _prevState from being overwritten by the current type. After Car to Fps, going
    // back gives Car and remembers Fps, so repeated calls swap the two.
    if (camType == _state) return;
    _prevState = _state;
    _state = camType;
    DisableCameras();
    // With no handler of this type all views stay off and the active handler is empty, yet the
    // event is still raised.
    _activeHandler = GetHandler(camType);
    if (_activeHandler) _activeHandler->Enable(true);
    if (CamChangedEvent.HasSubscribers()) CamChangedEvent.Raise();
}

void CamerasManager::DisableCameras() {
    for (const Engine::Ref<MyCameraHandler>& handler : _camHandlers)
        if (handler) handler->Enable(false);
}

MyCameraHandler* CamerasManager::GetHandler(GameCameraType camType) const {
    for (const Engine::Ref<MyCameraHandler>& handler : _camHandlers)
        if (handler && handler->CamType() == camType) return handler.Get();
    return nullptr;
}

Engine::Render::SceneCamera* CamerasManager::ActiveCamera() const {
    return _activeHandler ? _activeHandler->ActualCamera() : nullptr;
}

Engine::Transform* CamerasManager::ActiveCameraTransform() const {
    return _activeHandler ? _activeHandler->CameraTransform() : nullptr;
}
