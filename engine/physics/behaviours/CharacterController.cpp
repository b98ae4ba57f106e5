/*
 * Keeps one native capsule character in step with its object's transform and moves it on request.
 * CreateNative measures the world scale, builds the capsule and resets the motion state; PushPose
 * then compares the transform with the scale, layer and centre last handed over and sends what
 * differs. Move flushes the world and pushes the pose before it asks for the slide, then writes
 * the result back to the transform. _placedCentre links both directions: a centre that differs
 * from it counts as a teleport.
 */
#include "engine/physics/behaviours/CharacterController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/physics/behaviours/PoseMath.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(Engine::Physics::CharacterController) {
    using C = Engine::Physics::CharacterController;
    t.Field("radius", &C::_radius)
        .Field("height", &C::_height)
        .Field("center", &C::_center)
        .Field("stepOffset", &C::_stepOffset)
        .Field("slopeLimit", &C::_slopeLimit)
        .Field("skinWidth", &C::_skinWidth);
}

namespace Engine::Physics {

CharacterController::~CharacterController() {
    DestroyNative();  // the base cannot reach this version any more
}

bool CharacterController::BuildShape(const Vector3& scale, Shape& out) const {
    // The wider horizontal scale sets the radius, and the height is held to at least two radii.
    // With the defaults 0.5 and 2.0 and a scale of (3, 1, 1) this gives radius 1.5 and height
    // max(2, 3) = 3.
    const float radius = _radius * std::max(scale.x, scale.z);
    const float height = std::max(_height * scale.y, 2.0f * radius);
    if (!std::isfinite(radius) || radius <= 0.0f || !std::isfinite(height)) return false;
    out = Shape::Capsule(radius, height);
    return true;
}

Vector3 CharacterController::CentreFromTransform() const {
    return GetTransform().TransformPoint(_center);
}

CharacterDesc CharacterController::Describe() const {
    Shape capsule;
    // The result is ignored, so _scale must be current and must already have passed BuildShape, as
    // CreateNative ensures before it calls this.
    BuildShape(_scale, capsule);
    CharacterDesc desc;
    desc.position = CentreFromTransform();
    desc.radius = capsule.radius;
    desc.height = capsule.height;
    desc.stepHeight = std::max(0.0f, _stepOffset);
    desc.maxSlope = std::clamp(_slopeLimit, 0.0f, 89.0f);
    desc.skin = std::max(0.0f, _skinWidth);
    desc.layer = LayerTable::IsValid(GetGameObject().Layer()) ? GetGameObject().Layer() : 0;
    desc.userValue = Key();
    return desc;
}

void CharacterController::CreateNative(Rigidbody*) {
    PhysicsWorld* system = System();
    if (!system) return;
    if (_isTrigger) ReportUnusable("cannot be a trigger; it stays solid");
    _scale = glm::abs(GetTransform().LossyScale());
    Shape capsule;
    if (!BuildShape(_scale, capsule)) {
        ReportUnusable("has a radius or height that makes no capsule");
        return;
    }
    const CharacterDesc desc = Describe();
    _character = system->Native().CreateCharacter(desc);
    if (_character.IsNull()) {
        ReportUnusable("was refused by the physics world");
        return;
    }
    // A trigger complaint stays remembered, so rebuilds after a size or scale change do not log it
    // again.
    if (!_isTrigger) _reported = nullptr;
    _placedCentre = desc.position;
    _layer = desc.layer;
    _grounded = false;
    _velocity = Vector3(0.0f);
    _flags = CollisionFlags::None;
}

void CharacterController::DestroyNative() {
    if (_character.IsNull()) return;
    if (PhysicsWorld* system = System()) system->Native().DestroyCharacter(_character);
    _character = {};
    _grounded = false;
}

void CharacterController::PushPose() {
    if (_character.IsNull()) return;
    Physics::World& world = System()->Native();
    const int layer = GetGameObject().Layer();
    // An invalid layer is skipped, and the character keeps the one it has.
    if (layer != _layer && LayerTable::IsValid(layer)) {
        world.SetLayer(world.CharacterCollider(_character), layer);
        _layer = layer;
    }
    if (!Detail::SameVector(glm::abs(GetTransform().LossyScale()), _scale)) {
        // The scale is baked into the capsule, so a new character is made at the current pose,
        // with velocity and flags cleared.
        DestroyNative();
        CreateNative(nullptr);
        return;
    }
    const Vector3 centre = CentreFromTransform();
    if (!Detail::SameVector(centre, _placedCentre)) {
        world.TeleportCharacter(_character, centre);
        _placedCentre = centre;
        _grounded = false;
    }
}

CollisionFlags CharacterController::Move(const Vector3& displacement) {
    PhysicsWorld* system = System();
    // A collider that was just enabled is only queued and has no character yet, so the flush must
    // come before the null check.
    if (system) system->Flush();
    if (!system || _character.IsNull()) {
        ReportUnusable("was asked to move while disabled");
        return CollisionFlags::None;
    }
    PushPose();  // a transform moved by hand since the last move is a teleport
    // PushPose may have dropped the character for a new scale and failed to build another.
    if (_character.IsNull()) return CollisionFlags::None;
    const Vector3 before = _placedCentre;
    const MoveResult result = system->Native().MoveCharacter(_character, displacement);
    Transform& t = GetTransform();
    // The bracket is the world offset from the object's origin to the capsule centre. With centre
    // (0, 1, 0), no rotation and unit scale, a result at (3, 1, 0) puts the object at (3, 0, 0).
    t.SetPosition(result.position - (CentreFromTransform() - t.Position()));
    // Read back from the transform instead of copied from the result, so rounding in the step
    // above is not taken for a teleport by the next PushPose.
    _placedCentre = CentreFromTransform();
    const float dt = Time::DeltaTime();
    // Measures the distance achieved, not the one asked for: 0.1 m in a 0.02 s frame gives 5 m/s.
    _velocity = dt > 0.0f ? (result.position - before) / dt : Vector3(0.0f);
    _grounded = result.grounded;
    CollisionFlags flags = CollisionFlags::None;
    if (result.hitWall) flags = flags | CollisionFlags::Sides;
    if (result.hitCeiling) flags = flags | CollisionFlags::Above;
    if (result.grounded) flags = flags | CollisionFlags::Below;
    _flags = flags;
    return flags;
}

void CharacterController::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CharacterController::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CharacterController::SetCenter(const Vector3& center) {
    _center = center;
    if (System()) PushPose();
}

void CharacterController::SetStepOffset(float height) {
    _stepOffset = height;
    // Goes straight to the live character without a rebuild, so its grounded state and velocity
    // survive.
    if (!_character.IsNull()) System()->Native().SetStepHeight(_character, std::max(0.0f, height));
}

void CharacterController::SetSlopeLimit(float degrees) {
    _slopeLimit = degrees;
    if (!_character.IsNull()) System()->Native().SetMaxSlope(_character, std::clamp(degrees, 0.0f, 89.0f));
}

void CharacterController::SetSkinWidth(float width) {
    _skinWidth = width;
    ShapeChanged();
}

}  // namespace Engine::Physics
