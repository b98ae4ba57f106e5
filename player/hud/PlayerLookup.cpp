/*
 * Stateless lookups from the loaded world to the player's character, and from a character to its
 * health.
 */
#include "player/hud/PlayerLookup.h"

#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/weaponkit/KitInterfaces.h"

namespace MyHud {

Engine::Kit::CharacterBehaviour* FindPlayerCharacter() {
    return Engine::World::Current()->FindFirst<Engine::Kit::CharacterBehaviour>();
}

HealthController* HealthOf(const Engine::Kit::CharacterBehaviour& character) {
    // Starts at the character's own object and climbs, so a handler on a parent body serves too.
    DamageHandler* handler = character.GetGameObject().GetBehaviourInParent<DamageHandler>();
    return handler ? handler->Health() : nullptr;
}

}  // namespace MyHud
