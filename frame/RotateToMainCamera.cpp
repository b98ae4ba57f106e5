/*
 * Copies the main camera's rotation each frame from a cached transform, looking the camera up
 * again when that reference is empty.
 */
#include "frame/RotateToMainCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/behaviours/SceneCamera.h"

ENGINE_REGISTER(RotateToMainCamera) {}

void RotateToMainCamera::OnFrame() {
    if (!_mainCamera) {
        Engine::Render::SceneCamera* camera = Engine::Render::SceneCamera::Main();
        if (!camera) return;
        _mainCamera = &camera->GetTransform();
    }
    GetTransform().SetRotation(_mainCamera->Rotation());
}
