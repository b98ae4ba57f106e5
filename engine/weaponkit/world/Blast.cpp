/*
 * Finds the colliders overlapping a sphere, triggers left out, and gives each non-kinematic body
 * they belong to one explosion push through the physics engine.
 */
#include "engine/weaponkit/world/Blast.h"

#include "engine/core/GameObject.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/physics/behaviours/Rigidbody.h"

#include <algorithm>
#include <vector>

namespace Engine::Kit {

namespace {
// The walk starts at `object` itself and climbs through its parents, so `root` counts as below
// itself.
bool IsBelow(const GameObject& object, const GameObject* root) {
    for (const GameObject* o = &object; o; o = o->Parent())
        if (o == root) return true;
    return false;
}
}  // namespace

void PushBodiesAway(const Vector3& centre, float radius, float force, float upwardsModifier,
                    const GameObject* except) {
    std::vector<Physics::Rigidbody*> pushed;
    for (const Ref<Physics::Collider>& collider :
         Physics::OverlapSphere(centre, radius, Physics::AllLayers, Physics::TriggerHandling::Ignore)) {
        if (!collider) continue;
        Physics::Rigidbody* body = collider->AttachedRigidbody();
        if (!body || body->IsKinematic()) continue;
        if (except && IsBelow(body->GetGameObject(), except)) continue;
        // A body with three colliders in the sphere turns up three times, and would be pushed
        // three times as hard without this check.
        if (std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
        pushed.push_back(body);
        body->AddExplosionForce(force, centre, radius, upwardsModifier, Physics::PushMode::Force);
    }
}

}  // namespace Engine::Kit
