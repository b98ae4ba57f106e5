/*
 * Extracts six normalised planes from a view-projection matrix and rejects a box or sphere as soon
 * as one plane has it wholly behind.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace Engine::Render {

Frustum Frustum::FromMatrix(const Matrix4& m) {
    // Rows of the matrix (glm is column-major: m[column][row]).
    const auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when x, y and z lie within -w..w, so each plane is the w row plus or minus
    // another row.
    const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    Frustum f;
    for (int i = 0; i < 6; ++i) {
        const Vector3 n(raw[i]);
        const float length = glm::length(n);
        const float inv = length > 0 ? 1.0f / length : 0.0f;
        f.planes[i].normal = n * inv;
        f.planes[i].distance = raw[i].w * inv;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    const Vector3 c = box.Center(), e = box.Extents();
    for (const Plane& p : planes) {
        // Half-size along the normal: extents (1, 2, 3) with normal (0, 1, 0) reach 2.
        const float reach =
            std::fabs(p.normal.x) * e.x + std::fabs(p.normal.y) * e.y + std::fabs(p.normal.z) * e.z;
        if (p.SignedDistance(c) < -reach) return false;
    }
    return true;
}

bool Frustum::Intersects(const Vector3& center, float radius) const {
    for (const Plane& p : planes)
        if (p.SignedDistance(center) < -radius) return false;
    return true;
}

}  // namespace Engine::Render
