#pragma once
// Small pose helpers shared by the behaviours (internal).
#include "engine/core/Transform.h"
#include "engine/physics/Types.h"

#include <algorithm>
#include <cmath>

namespace Engine::Physics::Detail {

inline Pose WorldPose(const Transform& t) {
    return {t.Position(), t.Rotation()};
}

/// `local` expressed in the frame of `parent`, to world.
inline Pose Compose(const Pose& parent, const Pose& local) {
    return {parent.position + parent.rotation * local.position,
            glm::normalize(parent.rotation * local.rotation)};
}

/// `world` expressed in the frame of `parent`.
inline Pose Relative(const Pose& parent, const Pose& world) {
    const Quaternion inverse = glm::inverse(parent.rotation);
    return {inverse * (world.position - parent.position), glm::normalize(inverse * world.rotation)};
}

/// Equal up to the rounding that reading a transform back introduces; anything larger is a real move.
inline bool SamePose(const Pose& a, const Pose& b) {
    const Vector3 d = a.position - b.position;
    const float scale =
        std::max({1.0f, std::abs(a.position.x), std::abs(a.position.y), std::abs(a.position.z)});
    const float tolerance = 2e-6f * scale;
    if (std::abs(d.x) > tolerance || std::abs(d.y) > tolerance || std::abs(d.z) > tolerance) return false;
    const float dot = glm::dot(a.rotation, b.rotation);
    const Quaternion q = dot < 0 ? -b.rotation : b.rotation;  // q and -q are the same rotation
    const Quaternion e = a.rotation - q;
    return std::max({std::abs(e.x), std::abs(e.y), std::abs(e.z), std::abs(e.w)}) <= 2e-6f;
}

inline bool SameVector(const Vector3& a, const Vector3& b) {
    const Vector3 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z}) <= 1e-6f * std::max({1.0f, std::abs(a.x), std::abs(a.y), std::abs(a.z)});
}

}  // namespace Engine::Physics::Detail
