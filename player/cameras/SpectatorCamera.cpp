#include "player/cameras/SpectatorCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "frame/GameManager.h"
#include "player/character/PlayerController.h"

ENGINE_REGISTER(SpectatorCamera) {}

void SpectatorCamera::Refresh() {
    auto* camera = GetGameObject().GetBehaviour<Engine::Render::SceneCamera>();
    if (!camera) return;
    // The player's cameras ride its body, which is off while the player lies dead as a ragdoll.
    const PlayerController* player = PlayerController::Instance.Get();
    const Engine::GameObject* body = player ? player->Body() : nullptr;
    // A monster body brings its own follow camera.
    const GameManager* game = GameManager::Instance.Get();
    auto shown = [](const Engine::GameObject* o) { return o && o->ActiveInHierarchy(); };
    const bool monster = game && (shown(game->playerNextbot.Get()) || shown(game->playerToilet.Get()));
    camera->SetEnabled(!(shown(body) || monster));
}
