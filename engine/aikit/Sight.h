#pragma once
// Whether a character sees a point: nothing on the blocking layers lies between.
#include "engine/core/Math.h"
#include "engine/physics/Layers.h"

namespace Engine {
class GameObject;
}

namespace Engine::AiKit {

/// No collider on `blockers` (triggers ignored) crosses the segment from `eye` to `point`; colliders of
/// `self` and below it (the looker's own body) never block.
bool HasLineOfSight(const Vector3& eye, const Vector3& point, Physics::LayerMask blockers,
                    const GameObject* self = nullptr);

}  // namespace Engine::AiKit
