/*
 * Finds a view's camera and its transform on demand and keeps both, and switches the view by its
 * whole object.
 */
#include "player/cameras/MyCameraHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/behaviours/SceneCamera.h"

// Repeats the names and values of the enum, so the two must be changed together.
ENGINE_ENUM(GameCameraType, {{"Car", 0},
                             {"Ragdoll", 1},
                             {"Fps", 2},
                             {"Driver", 3},
                             {"TaxiClient", 4},
                             {"Cutscene", 5},
                             {"CarShowroom", 6}})

ENGINE_REGISTER(MyCameraHandler) {
    t.Field("_cameraType", &MyCameraHandler::_cameraType).Field("_cam", &MyCameraHandler::_cam);
    t.Method("Enable", &MyCameraHandler::Enable);
}

Engine::Render::SceneCamera* MyCameraHandler::ActualCamera() {
    // Inactive ones count: a handler switched off still names its camera.
    if (!_cam) _cam = GetGameObject().GetBehaviourInChildren<Engine::Render::SceneCamera>(true);
    return _cam.Get();
}

Engine::Transform* MyCameraHandler::CameraTransform() {
    // Filled from the first camera found and then kept, even if _cam changes later. With no camera
    // it stays empty and the next call tries again.
    if (!_camTransform)
        if (Engine::Render::SceneCamera* cam = ActualCamera()) _camTransform = &cam->GetTransform();
    return _camTransform.Get();
}

void MyCameraHandler::Enable(bool enable) {
    GetGameObject().SetActive(enable);
}
