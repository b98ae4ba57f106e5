/*
 * Derives world-space values by walking the parent chain on each call; nothing is cached, so a
 * change to a parent shows at once in its children. Points go up the chain through scale,
 * rotation, then translation, and the inverse functions undo those steps from the root down. World
 * setters convert their input into the parent's space and store only local values.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

Transform* Transform::Parent() const {
    GameObject* p = _owner->Parent();
    return p ? &p->GetTransform() : nullptr;
}

Vector3 Transform::Position() const {
    const Transform* p = Parent();
    return p ? p->TransformPoint(_localPosition) : _localPosition;
}

Quaternion Transform::Rotation() const {
    const Transform* p = Parent();
    return p ? glm::normalize(p->Rotation() * _localRotation) : _localRotation;
}

// Multiplies per axis and ignores rotation, so it is only approximate under a rotated parent with
// uneven scale.
Vector3 Transform::LossyScale() const {
    const Transform* p = Parent();
    return p ? p->LossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(const Vector3& position) {
    const Transform* p = Parent();
    _localPosition = p ? p->InverseTransformPoint(position) : position;
}

void Transform::SetRotation(const Quaternion& rotation) {
    const Transform* p = Parent();
    // Cancels the parent's rotation, so that Rotation(), which multiplies it back in, yields the
    // requested one.
    _localRotation = glm::normalize(p ? glm::inverse(p->Rotation()) * rotation : rotation);
}

Matrix4 Transform::LocalToWorld() const {
    Matrix4 local = glm::translate(Matrix4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                    glm::scale(Matrix4(1), _localScale);
    const Transform* p = Parent();
    return p ? p->LocalToWorld() * local : local;
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    Vector3 world = _localRotation * (point * _localScale) + _localPosition;
    const Transform* p = Parent();
    return p ? p->TransformPoint(world) : world;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    Vector3 world = _localRotation * (v * _localScale);
    const Transform* p = Parent();
    return p ? p->TransformVector(world) : world;
}

namespace {
// An axis scaled to 0 cannot be inverted; it gives 0 rather than infinity or NaN.
Vector3 SafeDivide(const Vector3& v, const Vector3& s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}
}  // namespace

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    const Transform* p = Parent();
    const Vector3 inParent = p ? p->InverseTransformPoint(point) : point;
    return SafeDivide(glm::inverse(_localRotation) * (inParent - _localPosition), _localScale);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    const Transform* p = Parent();
    const Vector3 inParent = p ? p->InverseTransformVector(v) : v;
    return SafeDivide(glm::inverse(_localRotation) * inParent, _localScale);
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    const Quaternion delta = Math::AngleAxis(degrees, axis);
    // Self puts the delta on the right, turning about the object's own axes; World puts it on the
    // left of the world rotation.
    if (space == Space::Self)
        SetLocalRotation(_localRotation * delta);
    else
        SetRotation(delta * Rotation());
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion delta = Math::Euler(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(_localRotation * delta);
    else
        SetRotation(delta * Rotation());
}

void Transform::Translate(const Vector3& delta, Space space) {
    // TransformDirection leaves scale out, so a Self move of 2 covers 2 world units even on an
    // object scaled by 3.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 dir = worldPoint - Position();
    // Compares the squared distance: nearer than about 0.00001 units there is no usable direction,
    // and the rotation stays.
    if (glm::dot(dir, dir) < 1e-10f) return;
    SetRotation(Math::LookRotation(dir, worldUp));
}

}  // namespace Engine
