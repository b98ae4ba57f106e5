#include "engine/aikit/Sight.h"

#include "engine/core/GameObject.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Queries.h"

namespace Engine::AiKit {

namespace {

bool IsUnder(const GameObject* object, const GameObject* root) {
    for (; object; object = object->Parent())
        if (object == root) return true;
    return false;
}

}  // namespace

bool HasLineOfSight(const Vector3& eye, const Vector3& point, Physics::LayerMask blockers,
                    const GameObject* self) {
    const Vector3 to = point - eye;
    // A point lying on a surface (a target's feet on the floor) counts as seen: the ray stops just short.
    const float distance = glm::length(to) - 0.05f;
    if (distance <= 0) return true;
    if (!self) return !Physics::Raycast(eye, to, distance, blockers, Physics::TriggerHandling::Ignore);
    for (const Physics::RaycastHit& hit :
         Physics::RaycastAll(eye, to, distance, blockers, Physics::TriggerHandling::Ignore))
        if (const Physics::Collider* c = hit.collider.Get(); c && !IsUnder(&c->GetGameObject(), self))
            return false;
    return true;
}

}  // namespace Engine::AiKit
