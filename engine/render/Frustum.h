#pragma once
// View frustum as six inward-facing planes, for culling boxes and spheres.
#include "engine/render/Mesh.h"

namespace Engine::Render {

struct Plane {
    Vector3 normal{0, 1, 0};  // unit, pointing into the frustum
    float distance = 0;       // dot(normal, p) + distance >= 0 inside
    float SignedDistance(const Vector3& p) const { return glm::dot(normal, p) + distance; }
};

struct Frustum {
    Plane planes[6];  // left, right, bottom, top, near, far

    /// Planes of a view-projection matrix whose clip depth runs -w..w.
    static Frustum FromMatrix(const Matrix4& viewProjection);
    /// False only when the box is certainly outside (conservative: a box near a corner may pass).
    bool Intersects(const Bounds& box) const;
    bool Intersects(const Vector3& center, float radius) const;
};

}  // namespace Engine::Render
