/*
 * Switches the toilet monster's whole game object on and off through two methods that are also
 * registered by name.
 */
#include "player/monsters/PlayerToilet.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(PlayerToilet) {
    t.Method("Show", &PlayerToilet::Show).Method("Hide", &PlayerToilet::Hide);
}

void PlayerToilet::Show() {
    GetGameObject().SetActive(true);
}

void PlayerToilet::Hide() {
    GetGameObject().SetActive(false);
}
