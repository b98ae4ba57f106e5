#pragma once
// Box, sphere and capsule colliders. Sizes are in the object's local units (scaled by its world scale);
// `center` offsets the shape from the object's origin.
#include "engine/physics/behaviours/Collider.h"

namespace Engine::Physics {

class BoxCollider final : public Collider {
    ENGINE_BEHAVIOUR(BoxCollider, Collider)
public:
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& center);
    /// Full edge lengths.
    const Vector3& Size() const { return _size; }
    void SetSize(const Vector3& size);

protected:
    bool BuildShape(const Vector3& scale, Shape& out) const override;
    Pose ShapeOffset() const override { return {_center, {1, 0, 0, 0}}; }

private:
    Vector3 _center{0.0f};
    Vector3 _size{1.0f};
};

class SphereCollider final : public Collider {
    ENGINE_BEHAVIOUR(SphereCollider, Collider)
public:
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    /// Scaled by the largest axis of the world scale.
    bool BuildShape(const Vector3& scale, Shape& out) const override;
    Pose ShapeOffset() const override { return {_center, {1, 0, 0, 0}}; }

private:
    Vector3 _center{0.0f};
    float _radius = 0.5f;
};

/// Local axis a capsule runs along.
enum class CapsuleDirection : uint8_t { X, Y, Z };

class CapsuleCollider final : public Collider {
    ENGINE_BEHAVIOUR(CapsuleCollider, Collider)
public:
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// Full height, caps included; a height below twice the radius makes a sphere.
    float Height() const { return _height; }
    void SetHeight(float height);
    CapsuleDirection Direction() const { return _direction; }
    void SetDirection(CapsuleDirection direction);

protected:
    bool BuildShape(const Vector3& scale, Shape& out) const override;
    Pose ShapeOffset() const override;

private:
    Vector3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    CapsuleDirection _direction = CapsuleDirection::Y;
};

}  // namespace Engine::Physics
