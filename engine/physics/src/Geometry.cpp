/*
 * Checks shape dimensions, measures shapes and finds their closest points by formula, and combines
 * and validates poses. Nothing here keeps state. ShapeProblem is the gate for the rest: the
 * measuring functions do not test dimensions themselves and rely on ones it accepts. Explosions
 * chain two of these functions, using Compose to place a collider in the world and
 * ClosestPointOnShape to find where the blast meets it.
 */
#include "engine/physics/src/Geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/TriangleMesh.h"

namespace Engine::Physics {

namespace {
bool Positive(float v) {
    return std::isfinite(v) && v > 0.0f;
}
}  // namespace

// The messages are string literals, so callers never free them.
const char* ShapeProblem(const Shape& shape) {
    switch (shape.type) {
        case ShapeType::Box:
            if (!Positive(shape.halfExtents.x) || !Positive(shape.halfExtents.y) ||
                !Positive(shape.halfExtents.z))
                return "box half extents must be positive";
            return nullptr;
        case ShapeType::Sphere:
            return Positive(shape.radius) ? nullptr : "sphere radius must be positive";
        case ShapeType::Capsule:
            if (!Positive(shape.radius)) return "capsule radius must be positive";
            // Height includes both caps: radius 0.5 needs at least 1, at which the capsule is a
            // sphere. NaN compares false with everything, so it needs the separate finite test.
            if (!std::isfinite(shape.height) || shape.height < 2.0f * shape.radius)
                return "capsule height must be at least twice its radius";
            return nullptr;
        case ShapeType::Mesh:
            return shape.mesh ? nullptr : "mesh shape has no mesh";
    }
    return "unknown shape type";
}

float ShapeVolume(const Shape& shape) {
    constexpr float pi = 3.14159265f;
    switch (shape.type) {
        case ShapeType::Box:
            return 8.0f * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
        case ShapeType::Sphere:
            return 4.0f / 3.0f * pi * shape.radius * shape.radius * shape.radius;
        case ShapeType::Capsule: {
            const float r = shape.radius;
            // A cylinder between the cap centres plus two half spheres: radius 0.5 and height 2
            // give about 0.785 + 0.524 = 1.309.
            return pi * r * r * (shape.height - 2.0f * r) + 4.0f / 3.0f * pi * r * r * r;
        }
        case ShapeType::Mesh:
            return 0.0f;
    }
    return 0.0f;
}

float ShapeInnerRadius(const Shape& shape) {
    switch (shape.type) {
        case ShapeType::Box:
            return std::min({shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z});
        case ShapeType::Sphere:
        case ShapeType::Capsule:
            // A capsule is never shorter than its diameter, so the radius is its smallest half
            // extent as well.
            return shape.radius;
        case ShapeType::Mesh:
            return 0.0f;
    }
    return 0.0f;
}

Vector3 ClosestPointOnShape(const Shape& shape, const Pose& pose, const Vector3& point) {
    const Quaternion rotation = glm::normalize(pose.rotation);
    // In the shape's own frame the box is axis-aligned and the capsule stands along y, which
    // reduces each case to clamping.
    const Vector3 local = glm::inverse(rotation) * (point - pose.position);
    Vector3 closest = local;
    switch (shape.type) {
        case ShapeType::Box:
            closest = glm::clamp(local, -shape.halfExtents, shape.halfExtents);
            break;
        case ShapeType::Sphere: {
            const float len = glm::length(local);
            // Points inside stay as they are, which also avoids dividing by zero at the centre.
            if (len > shape.radius) closest = local * (shape.radius / len);
            break;
        }
        case ShapeType::Capsule: {
            // Half the segment between the cap centres; std::clamp needs it to be non-negative.
            // With radius 0.5 and height 2 it is 0.5, so local point (2, 0.5, 0) has axis point
            // (0, 0.5, 0) and closest point (0.5, 0.5, 0).
            const float half = 0.5f * shape.height - shape.radius;
            const Vector3 axisPoint(0.0f, std::clamp(local.y, -half, half), 0.0f);
            const Vector3 offset = local - axisPoint;
            const float len = glm::length(offset);
            if (len > shape.radius) closest = axisPoint + offset * (shape.radius / len);
            break;
        }
        case ShapeType::Mesh:
            break;
    }
    return pose.position + rotation * closest;
}

Pose Compose(const Pose& parent, const Pose& child) {
    return {parent.position + parent.rotation * child.position,
            glm::normalize(parent.rotation * child.rotation)};
}

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const Pose& p) {
    // A rotation of near-zero length is refused because it cannot be normalised.
    return IsFinite(p.position) && std::isfinite(p.rotation.x) && std::isfinite(p.rotation.y) &&
           std::isfinite(p.rotation.z) && std::isfinite(p.rotation.w) && glm::length(p.rotation) > 1e-6f;
}

}  // namespace Engine::Physics
