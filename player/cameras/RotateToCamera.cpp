/*
 * Copies the active camera's rotation onto this object, which keeps its own rotation while there
 * is no manager or active camera.
 */
#include "player/cameras/RotateToCamera.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/Transform.h"
#include "player/cameras/CamerasManager.h"

ENGINE_REGISTER(RotateToCamera) {}

void RotateToCamera::OnAfterFrame() {
    CamerasManager* manager = CamerasManager::Instance.Get();
    if (!manager) return;
    if (Engine::Transform* camera = manager->ActiveCameraTransform())
        GetTransform().SetRotation(camera->Rotation());
}
