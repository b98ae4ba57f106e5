#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the world-space view of them.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class GameObject;

enum class Space { Self, World };

class Transform final : public Object {
public:
    Transform(GameObject& owner, std::shared_ptr<LifeToken> life) : Object(std::move(life)), _owner(&owner) {}

    GameObject& GetGameObject() const { return *_owner; }
    Transform* Parent() const;

    // Local (relative to the parent).
    const Vector3& LocalPosition() const { return _localPosition; }
    const Quaternion& LocalRotation() const { return _localRotation; }
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p) { _localPosition = p; }
    void SetLocalRotation(const Quaternion& r) { _localRotation = glm::normalize(r); }
    void SetLocalScale(const Vector3& s) { _localScale = s; }
    Vector3 LocalEulerAngles() const { return Math::ToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { _localRotation = Math::Euler(degrees); }

    // World.
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& r);
    Vector3 EulerAngles() const { return Math::ToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Math::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
        SetPosition(p);
        SetRotation(r);
    }

    Vector3 Forward() const { return Rotation() * Math::Forward(); }
    Vector3 Up() const { return Rotation() * Math::Up(); }
    Vector3 Right() const { return Rotation() * Math::Right(); }

    Matrix4 LocalToWorld() const;
    Matrix4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }

    /// Local point to world point (position, rotation and scale).
    Vector3 TransformPoint(const Vector3& p) const;
    /// Local vector to world vector (rotation and scale, no position).
    Vector3 TransformVector(const Vector3& v) const;
    /// Local direction to world direction (rotation only).
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 InverseTransformVector(const Vector3& v) const;
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }

    /// Rotates by `degrees` about `axis`, the axis given in local (Self) or world space.
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Translate(const Vector3& delta, Space space = Space::Self);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Math::Up());

private:
    GameObject* _owner;
    Vector3 _localPosition{0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1};
};

}  // namespace Engine
