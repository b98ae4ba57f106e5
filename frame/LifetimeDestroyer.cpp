/*
 * Schedules the whole object for destruction at start, with `_lifetime` as the delay.
 */
#include "frame/LifetimeDestroyer.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"

ENGINE_REGISTER(LifetimeDestroyer) {
    t.Field("_lifetime", &LifetimeDestroyer::_lifetime);
}

void LifetimeDestroyer::OnStart() {
    Engine::World::Current()->Destroy(&GetGameObject(), _lifetime);
}
