/*
 * Takes a weapon when the body enters the trigger of a tagged object: the pickable is told first,
 * then the player controller, if there is one, equips and shows the weapon.
 */
#include "player/pickups/WeaponPickUpHandler.h"

#include "combat/pickups/WeaponPickable.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/physics/behaviours/Collider.h"
#include "player/character/PlayerController.h"

ENGINE_REGISTER(WeaponPickUpHandler) {
    t.Field("_pickupTag", &WeaponPickUpHandler::_pickupTag);
}

void WeaponPickUpHandler::OnTriggerEnter(Engine::Physics::Collider& other) {
    Engine::GameObject& touched = other.GetGameObject();
    if (!touched.CompareTag(_pickupTag)) return;
    WeaponPickable* pickable = touched.GetBehaviour<WeaponPickable>();
    // A tagged object without a WeaponPickable is passed over silently.
    if (!pickable) return;
    pickable->OnPickedUp();
    // Given whether or not the pickable asked for an ad.
    if (PlayerController* player = PlayerController::Instance.Get()) {
        player->EquipWeapon(pickable->Info());
        player->ShowWeapon();
    }
}
