/*
 * Turns the death of one health behaviour into damage on another. OnStart subscribes HandleDeath
 * to the HealthController's DeathEvent, and HandleDeath then applies DeathDamage to the KitHealth.
 * Both lookups are cached.
 */
#include "combat/CharacterHealthAdapter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(CharacterHealthAdapter) {}

Engine::AiKit::KitHealth* CharacterHealthAdapter::GetKitHealth() {
    // An empty Ref is looked up again on each call, so a failed search is not remembered.
    if (!_kitHealth) _kitHealth = GetBehaviour<Engine::AiKit::KitHealth>();
    return _kitHealth.Get();
}

HealthController* CharacterHealthAdapter::MyHealth() {
    if (!_myHealth) _myHealth = GetBehaviour<HealthController>();
    return _myHealth.Get();
}

void CharacterHealthAdapter::OnStart() {
    HealthController* health = MyHealth();
    if (!health) {
        Engine::Log::Error("CharacterHealthAdapter on \"{}\" has no HealthController",
                           GetGameObject().Path());
        return;
    }
    health->DeathEvent.Subscribe<&CharacterHealthAdapter::HandleDeath>(this);
}

void CharacterHealthAdapter::HandleDeath() {
    // Fetched at death rather than at start, so a missing KitHealth is logged only then.
    Engine::AiKit::KitHealth* kit = GetKitHealth();
    if (!kit) {
        Engine::Log::Error("CharacterHealthAdapter on \"{}\" has no KitHealth", GetGameObject().Path());
        return;
    }
    kit->ApplyDamage(DeathDamage);
}
