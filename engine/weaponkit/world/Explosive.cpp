/*
 * Turns a hit into a single explosion. The barrel and the tank look at `isHit` each frame and both
 * end in Explode(), the barrel at once and the tank after its timer has run down. Explode() asks
 * for the object's destruction last, after the effect, the push and the event have used it.
 */
#include "engine/weaponkit/world/Explosive.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/weaponkit/world/Blast.h"

ENGINE_REGISTER(Engine::Kit::Explosive) {
    using T = Engine::Kit::Explosive;
    t.Field("isHit", &T::isHit)
        .Field("_explosionTemplate", &T::_explosionTemplate)
        .Field("_explosionRadius", &T::_explosionRadius)
        .Field("_explosionForce", &T::_explosionForce)
        .Field("_upwardsModifier", &T::_upwardsModifier);
}
ENGINE_REGISTER(Engine::Kit::ExplosiveBarrel) {}
ENGINE_REGISTER(Engine::Kit::GasTank) {
    t.Field("_explosionTimer", &Engine::Kit::GasTank::_explosionTimer)
        .Field("_ventObject", &Engine::Kit::GasTank::_ventObject);
}

namespace Engine::Kit {

void Explosive::Explode() {
    if (_exploded) return;
    // Set before the event is raised, so a subscriber that calls Explode() again returns at once.
    _exploded = true;
    World& world = *World::Current();
    const Vector3 centre = GetTransform().Position();
    if (_explosionTemplate)
        world.Instantiate(*_explosionTemplate, centre, GetTransform().Rotation());
    else
        Log::Error("{} on \"{}\" has no _explosionTemplate; it explodes unseen", GetType().name,
                   GetGameObject().Path());
    PushBodiesAway(centre, _explosionRadius, _explosionForce, _upwardsModifier, &GetGameObject());
    if (Exploded.HasSubscribers()) Exploded.Raise(centre, _explosionRadius);
    world.Destroy(&GetGameObject());
}

void ExplosiveBarrel::OnFrame() {
    if (isHit) Explode();
}

void GasTank::OnFrame() {
    if (!isHit) return;
    if (!_venting) {
        _venting = true;
        if (_ventObject) _ventObject->SetActive(true);
    }
    // The frame that first sees the hit already counts: with 3 s and frames of 0.5 s the tank
    // explodes in the sixth.
    _explosionTimer -= Time::DeltaTime();
    if (_explosionTimer <= 0) Explode();
}

}  // namespace Engine::Kit
