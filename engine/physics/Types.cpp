/*
 * Builds Shape descriptions: each factory sets the type and the fields that type uses, leaves the
 * rest at their defaults, and passes sizes through unchecked.
 */
#include "engine/physics/Types.h"

#include <utility>

namespace Engine::Physics {

Shape Shape::Box(const Vector3& halfExtents) {
    Shape s;
    s.type = ShapeType::Box;
    s.halfExtents = halfExtents;
    return s;
}

Shape Shape::Sphere(float radius) {
    Shape s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    return s;
}

Shape Shape::Capsule(float radius, float height) {
    Shape s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    return s;
}

Shape Shape::Mesh(std::shared_ptr<const TriangleMesh> mesh) {
    Shape s;
    s.type = ShapeType::Mesh;
    // Moving hands over the caller's reference without another count update.
    s.mesh = std::move(mesh);
    return s;
}

}  // namespace Engine::Physics
