#pragma once
// What a behaviour receives when one of its object's colliders starts touching another.
#include "engine/core/Object.h"
#include "engine/physics/Types.h"

#include <vector>

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Engine::Physics {

class Collider;
class Rigidbody;

struct Collision {
    /// The other party's collider and its body (null for a static collider or a character).
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    /// The receiving side's own collider (one of several on a body with child colliders).
    Ref<Collider> thisCollider;
    /// Where they touch; normals point from the other party toward the receiver.
    std::vector<ContactPoint> contacts;
    /// Total impulse the contact applied to the receiver in the step (N·s).
    Vector3 impulse{0.0f};
    /// The other party's velocity minus the receiver's, as they were before the step.
    Vector3 relativeVelocity{0.0f};

    /// The other collider's object, and its body's transform if it has a body, else the collider's own.
    Ref<GameObject> gameObject;
    Ref<Transform> transform;
};

}  // namespace Engine::Physics
