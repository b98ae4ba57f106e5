/*
 * Throws the debris parts outwards once, at start, and schedules the removal of the whole object.
 */
#include "npc/ToiletCrashed.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/Rigidbody.h"

ENGINE_REGISTER(ToiletCrashed) {
    t.Field("partsRb", &ToiletCrashed::partsRb)
        .Field("explostionForce", &ToiletCrashed::explostionForce)
        .Field("explosionRadius", &ToiletCrashed::explosionRadius);
}

void ToiletCrashed::OnStart() {
    const Engine::Vector3 centre = GetTransform().Position();
    // A part that no longer exists is skipped, and the others still get their push from the same
    // centre.
    for (auto& ref : partsRb)
        if (Engine::Physics::Rigidbody* part = ref.Get())
            part->AddExplosionForce(explostionForce, centre, explosionRadius);
    Engine::World::Current()->Destroy(&GetGameObject(), 5.0f);
}
