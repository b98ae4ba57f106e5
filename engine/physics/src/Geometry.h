#pragma once
// Closed-form geometry of collider shapes, independent of Bullet.
#include "engine/physics/Types.h"

namespace Engine::Physics {

/// Problem with a shape's dimensions, or nullptr when it is usable.
const char* ShapeProblem(const Shape& shape);
float ShapeVolume(const Shape& shape);
/// Half the shape's thinnest extent (how far it can move before it could skip over a thin wall).
float ShapeInnerRadius(const Shape& shape);
/// Closest point of a solid shape at `pose` to `point` (the point itself when inside).
Vector3 ClosestPointOnShape(const Shape& shape, const Pose& pose, const Vector3& point);

Pose Compose(const Pose& parent, const Pose& child);
bool IsFinite(const Vector3& v);
bool IsFinite(const Pose& p);

}  // namespace Engine::Physics
