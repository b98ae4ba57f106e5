#pragma once
// Upright capsule moved by collide-and-slide (player bodies, walking monsters). It is a collider: other
// bodies and triggers see it, and hits and trigger entries report it. It does not fall by itself: the caller
// adds gravity to the displacement. To teleport: disable, move the transform, enable (moving the transform
// while enabled also teleports, at the next Move or step).
#include "engine/physics/behaviours/Collider.h"

namespace Engine::Physics {

/// Which sides a Move was blocked on.
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(uint8_t(a) | uint8_t(b));
}
constexpr bool Any(CollisionFlags flags, CollisionFlags of) {
    return (uint8_t(flags) & uint8_t(of)) != 0;
}

class CharacterController final : public Collider {
    ENGINE_BEHAVIOUR(CharacterController, Collider)
public:
    ~CharacterController() override;

    /// Moves by `displacement` (metres), sliding along what it meets, climbing steps up to the step
    /// offset, treating slopes steeper than the limit as walls. Returns where it was blocked.
    CollisionFlags Move(const Vector3& displacement);
    /// Standing on walkable ground after the last Move.
    bool IsGrounded() const { return _grounded; }
    CollisionFlags LastFlags() const { return _flags; }
    /// Distance actually travelled in the last Move, per second of that frame.
    const Vector3& Velocity() const { return _velocity; }

    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// Full height, caps included.
    float Height() const { return _height; }
    void SetHeight(float height);
    /// Capsule centre in the object's frame.
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& center);
    float StepOffset() const { return _stepOffset; }
    void SetStepOffset(float height);
    /// Steepest walkable ground, degrees.
    float SlopeLimit() const { return _slopeLimit; }
    void SetSlopeLimit(float degrees);
    /// Gap kept between the capsule and what it touches.
    float SkinWidth() const { return _skinWidth; }
    void SetSkinWidth(float width);

protected:
    bool BuildShape(const Vector3& scale, Shape& out) const override;
    bool CanJoinBody() const override { return false; }
    void CreateNative(Rigidbody* body) override;
    void DestroyNative() override;
    void PushPose() override;
    bool HasNative() const override { return !_character.IsNull(); }
    Vector3 VelocityBefore(int) const override { return _velocity; }

private:
    CharacterDesc Describe() const;
    /// Capsule centre in the world for the transform as it is.
    Vector3 CentreFromTransform() const;

    float _radius = 0.5f;
    float _height = 2.0f;
    Vector3 _center{0.0f};
    float _stepOffset = 0.3f;
    float _slopeLimit = 45.0f;
    float _skinWidth = 0.02f;

    CharacterId _character;
    Vector3 _placedCentre{0.0f};  // capsule centre last given to the native character
    Vector3 _velocity{0.0f};
    bool _grounded = false;
    CollisionFlags _flags = CollisionFlags::None;
};

}  // namespace Engine::Physics
