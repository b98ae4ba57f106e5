#pragma once
// Scene queries for game code. Results name the collider behaviour that was hit, its Rigidbody (if any) and
// the transform that moves it. Layer masks: Engine::Layers::Mask({"Enemy", "Default"}), or LayerBit(i).
#include "engine/core/Object.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Types.h"

#include <limits>
#include <optional>
#include <vector>

namespace Engine {
class Transform;
}

namespace Engine::Physics {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // null for static colliders and characters
    Ref<Transform> transform;  // the body's transform if there is a body, else the collider's own
};

inline constexpr float Infinity = std::numeric_limits<float>::infinity();

/// Nearest hit along the ray; `direction` need not be normalised.
std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                  float maxDistance = Infinity, LayerMask layers = AllLayers,
                                  TriggerHandling triggers = TriggerHandling::UseDefault);
/// Every collider the ray crosses, nearest first.
std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                   float maxDistance = Infinity, LayerMask layers = AllLayers,
                                   TriggerHandling triggers = TriggerHandling::UseDefault);
/// Sweeps a sphere from `origin`; colliders it overlaps at the start are not reported.
std::optional<RaycastHit> SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                     float maxDistance = Infinity, LayerMask layers = AllLayers,
                                     TriggerHandling triggers = TriggerHandling::UseDefault);
/// Colliders touching or inside the sphere, in no particular order.
std::vector<Ref<Collider>> OverlapSphere(const Vector3& centre, float radius, LayerMask layers = AllLayers,
                                         TriggerHandling triggers = TriggerHandling::UseDefault);
/// Pushes transform changes made since the last step into the simulation now.
void SyncTransforms();

}  // namespace Engine::Physics
