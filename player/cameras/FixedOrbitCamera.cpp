/*
 * Remembers its position at start and turns towards it every frame, about the vertical axis only.
 */
#include "player/cameras/FixedOrbitCamera.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER(FixedOrbitCamera) {
    t.Field("_targetPosition", &FixedOrbitCamera::_targetPosition);
}

namespace {
/// Closer than this there is no direction to face.
constexpr float MinDistance = 0.00001f;
}  // namespace

void FixedOrbitCamera::OnStart() {
    // Replaces whatever value the registered field was given.
    _targetPosition = GetTransform().Position();
}

void FixedOrbitCamera::OnFrame() {
    Engine::Vector3 look = _targetPosition - GetTransform().Position();
    look.y = 0;
    // Also true straight above or below the point; normalizing a zero vector would give no valid
    // direction.
    if (glm::length(look) < MinDistance) return;
    GetTransform().SetRotation(Engine::Math::LookRotation(glm::normalize(look)));
}
