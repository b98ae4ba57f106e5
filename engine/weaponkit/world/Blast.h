#pragma once
// The push of an explosion: every body with a collider in the radius is thrown away from the centre.
#include "engine/core/Math.h"

namespace Engine {
class GameObject;
}

namespace Engine::Kit {

/// Pushes each body once (however many of its colliders are in range), leaving out those below `except`.
void PushBodiesAway(const Vector3& centre, float radius, float force, float upwardsModifier,
                    const GameObject* except = nullptr);

}  // namespace Engine::Kit
