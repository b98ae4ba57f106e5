/*
 * Turns the authored dimensions of the box, sphere and capsule into simulation shapes. A setter
 * stores its value unchecked and calls ShapeChanged; BuildShape later multiplies the dimensions by
 * the world scale and fills `out`, or returns false and leaves `out` untouched when the result is
 * no usable solid. Placement is kept apart from size: the centre, and for capsules a turn, go
 * through ShapeOffset.
 */
#include "engine/physics/behaviours/PrimitiveColliders.h"

#include "engine/core/ReflectImpl.h"

#include <algorithm>
#include <cmath>

// The numbers must match the enum's own order, because the capsule uses the value as an index into
// the scale vector.
ENGINE_ENUM(Engine::Physics::CapsuleDirection, {{"X", 0}, {"Y", 1}, {"Z", 2}})

ENGINE_REGISTER(Engine::Physics::BoxCollider) {
    using C = Engine::Physics::BoxCollider;
    t.Field("center", &C::_center).Field("size", &C::_size);
}

ENGINE_REGISTER(Engine::Physics::SphereCollider) {
    using C = Engine::Physics::SphereCollider;
    t.Field("center", &C::_center).Field("radius", &C::_radius);
}

ENGINE_REGISTER(Engine::Physics::CapsuleCollider) {
    using C = Engine::Physics::CapsuleCollider;
    t.Field("center", &C::_center)
        .Field("radius", &C::_radius)
        .Field("height", &C::_height)
        .Field("direction", &C::_direction);
}

namespace Engine::Physics {

namespace {

// Rejects NaN and infinity as well as zero and negatives.
bool Positive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

}  // namespace

// ------------------------------------------------------------------------------------------------ box

void BoxCollider::SetCenter(const Vector3& center) {
    _center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    _size = size;
    ShapeChanged();
}

bool BoxCollider::BuildShape(const Vector3& scale, Shape& out) const {
    // Shape::Box takes half extents: size (2, 4, 1) at scale (1, 0.5, 3) gives (1, 1, 1.5). One
    // flat axis is enough to refuse the box.
    const Vector3 half = 0.5f * _size * scale;
    if (!Positive(half.x) || !Positive(half.y) || !Positive(half.z)) return false;
    out = Shape::Box(half);
    return true;
}

// ------------------------------------------------------------------------------------------------ sphere

void SphereCollider::SetCenter(const Vector3& center) {
    _center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

bool SphereCollider::BuildShape(const Vector3& scale, Shape& out) const {
    // A sphere cannot stretch, so radius 0.5 at scale (1, 3, 2) becomes 1.5.
    const float radius = _radius * std::max({scale.x, scale.y, scale.z});
    if (!Positive(radius)) return false;
    out = Shape::Sphere(radius);
    return true;
}

// ------------------------------------------------------------------------------------------------ capsule

void CapsuleCollider::SetCenter(const Vector3& center) {
    _center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
    _direction = direction;
    ShapeChanged();
}

bool CapsuleCollider::BuildShape(const Vector3& scale, Shape& out) const {
    const int along = static_cast<int>(_direction);
    // The other two axes, wrapping round: for Y (1) these are 2 and 0. The larger one scales the
    // radius.
    const float across = std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
    const float radius = _radius * across;
    // Radius 0.5 and height 2 along Y at scale (3, 1, 1) give radius 1.5 and height max(2, 3) = 3,
    // a sphere.
    const float height = std::max(_height * scale[along], 2.0f * radius);
    // Height needs no sign test, being at least twice a positive radius; a NaN height passes
    // through std::max and is caught here.
    if (!Positive(radius) || !std::isfinite(height)) return false;
    out = Shape::Capsule(radius, height);
    return true;
}

Pose CapsuleCollider::ShapeOffset() const {
    // The simulation's capsules run along y: turn that onto the chosen axis.
    Quaternion turn{1, 0, 0, 0};
    // This takes +y to -x; the sign does not matter because a capsule is the same from both ends.
    if (_direction == CapsuleDirection::X)
        turn = glm::angleAxis(glm::radians(90.0f), Vector3(0, 0, 1));
    else if (_direction == CapsuleDirection::Z)
        turn = glm::angleAxis(glm::radians(90.0f), Vector3(1, 0, 0));
    return {_center, turn};
}

}  // namespace Engine::Physics
