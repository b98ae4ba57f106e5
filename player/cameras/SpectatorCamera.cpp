#include "player/cameras/SpectatorCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "player/character/PlayerController.h"

ENGINE_REGISTER(SpectatorCamera) {}

void SpectatorCamera::Refresh() {
    auto* camera = GetGameObject().GetBehaviour<Engine::Render::SceneCamera>();
    if (!camera) return;
    // The player's cameras ride its body, which is off while the player lies dead as a ragdoll.
    const PlayerController* player = PlayerController::Instance.Get();
    const Engine::GameObject* body = player ? player->Body() : nullptr;
    camera->SetEnabled(!(body && body->ActiveInHierarchy()));
}
