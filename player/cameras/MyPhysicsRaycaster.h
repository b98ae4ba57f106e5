#pragma once
// A sphere probe from a fixed origin (landing checks of carried characters).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/Layers.h"

namespace Engine {
class Transform;
}

class MyPhysicsRaycaster : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(MyPhysicsRaycaster, Engine::Behaviour)
public:
    /// Whether a sphere of `radius` swept from the origin along `direction` meets anything solid within
    /// the probe's reach.
    bool RaycastSphere(Engine::Vector3 direction, float radius);

private:
    Engine::Ref<Engine::Transform> _rayOrigin;
    Engine::Physics::LayerMask _layerMask = Engine::Physics::AllLayers;
    float _maxDistance = 0;  // authored
};
