/*
 * Casts a ray through the middle of the main camera's view and pulses a virtual control while it
 * meets an active damage handler. A flag splits frames into pairs: one tests and sends the result,
 * the next always sends 0.
 */
#include "player/input/AimRaycast.h"

#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/render/behaviours/SceneCamera.h"

ENGINE_REGISTER(MyCustomInput::AimRaycast) {
    t.Field("_maxDistance", &MyCustomInput::AimRaycast::_maxDistance)
        .Field("_layerMask", &MyCustomInput::AimRaycast::_layerMask)
        .Field("_mainCamera", &MyCustomInput::AimRaycast::_mainCamera);
}

namespace MyCustomInput {

Engine::Render::SceneCamera* AimRaycast::MainCamera() {
    if (!_mainCamera) _mainCamera = Engine::Render::SceneCamera::Main();
    return _mainCamera.Get();
}

void AimRaycast::OnFrame() {
    if (_isSwitch) {
        // The forced release: on a steady target the control reads 1, 0, 1, 0, giving the bound
        // action a new press each time. No ray is cast on this frame.
        Send(0.0f);
        _isSwitch = false;
        return;
    }
    _isSwitch = true;
    Send(LivingTargetAtCentre() ? 1.0f : 0.0f);
}

bool AimRaycast::LivingTargetAtCentre() {
    Engine::Render::SceneCamera* camera = MainCamera();
    if (!camera) return false;
    // The middle in pixels: a 1920 by 1080 view gives (960, 540).
    const Engine::Render::Ray ray = camera->ScreenPointToRay(
        {static_cast<float>(camera->PixelWidth()) * 0.5f, static_cast<float>(camera->PixelHeight()) * 0.5f});
    const auto hit = Engine::Physics::Raycast(ray.origin, ray.direction, _maxDistance, _layerMask,
                                              Engine::Physics::TriggerHandling::Ignore);
    if (!hit || !hit->collider) return false;
    // Looks only on the object of the collider that was hit, not its parents; anything without a
    // handler, such as a wall in front, reads as no target.
    DamageHandler* handler = hit->collider->GetGameObject().GetBehaviour<DamageHandler>();
    return handler && handler->IsActive();
}

}  // namespace MyCustomInput
