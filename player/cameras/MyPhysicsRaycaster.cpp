/*
 * Answers whether a sphere swept from the origin along a direction hits anything in the layer
 * mask, triggers left out.
 */
#include "player/cameras/MyPhysicsRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Transform.h"
#include "engine/physics/behaviours/Queries.h"

ENGINE_REGISTER(MyPhysicsRaycaster) {
    t.Field("_rayOrigin", &MyPhysicsRaycaster::_rayOrigin)
        .Field("_layerMask", &MyPhysicsRaycaster::_layerMask)
        .Field("_maxDistance", &MyPhysicsRaycaster::_maxDistance);
}

bool MyPhysicsRaycaster::RaycastSphere(Engine::Vector3 direction, float radius) {
    // Without an authored origin the probe starts at its own object.
    const Engine::Transform* origin = _rayOrigin ? _rayOrigin.Get() : &GetTransform();
    // A zero direction cannot be normalized and counts as no hit.
    if (glm::length(direction) <= 0) return false;
    // Only _maxDistance sets the reach: a direction of (0, 0, 5) probes no further than (0, 0, 1).
    return Engine::Physics::SphereCast(origin->Position(), radius, glm::normalize(direction), _maxDistance,
                                       _layerMask, Engine::Physics::TriggerHandling::Ignore)
        .has_value();
}
